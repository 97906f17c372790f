#include "dialogue/BookRemarks.h"

#include "dialogue/BookSubjects.h"
#include "dialogue/BookText.h"
#include "dialogue/BookVerbForms.h"
#include "dialogue/BookWords.h"

#include <array>

namespace sermora {

namespace {

// How many words of a remark are read, how many may come before its verb, how far after the
// verb its subject may stand, and how many words may come before a subject that precedes it.
constexpr std::size_t kMostWords = 12;
constexpr std::size_t kMostLeads = 7;
constexpr std::size_t kFarthestSubject = 4;
constexpr std::size_t kMostBeforeSubject = 2;
// How far back the words before a colon are looked at.
constexpr std::size_t kLongestIntroduction = 240;

// A word of a remark, and whether a comma follows it.
struct Word : LineWord {
    bool commaAfter = false;
};

// The bytes that end the words of a remark: the end of a sentence, a colon or a semicolon,
// brackets, quotation marks and dashes (a hyphen that is no part of a word).
constexpr CharClass RemarkEnds = CharClass::Of({{0x21, 0x21}, {0x22, 0x22}, {0x28, 0x29}, {0x2D, 0x2E}, {0x3A, 0x3B},
                                                {0x3F, 0x3F}, {0x84, 0x85}, {0x93, 0x94}, {0x96, 0x97}, {0xAB, 0xAB},
                                                {0xBB, 0xBB}});

// What ends the words before a colon, going back, besides the end of a sentence: a closing
// quotation mark or bracket, or a dash: «absolument» в смысле:, not a verb of the sentence before.
constexpr CharClass IntroductionEnds =
    CharClass::Of({{0x22, 0x22}, {0x29, 0x29}, {0x5D, 0x5D}, {0x94, 0x94}, {0x96, 0x97}, {0xBB, 0xBB}});

// The words of a stretch, up to what ends it or kMostWords of them.
struct StretchWords {
    std::array<Word, kMostWords> words;
    std::size_t count = 0;
    // What ends the words, and where: 0 at the line's end or when there were more words.
    char end = 0;
    std::size_t endAt = 0;
};

StretchWords ReadWords(std::string_view line, std::size_t at)
{
    StretchWords read;
    while (at < line.size() && read.count < kMostWords) {
        const char c = line[at];
        if (IsLetter(c)) {
            Word& word = read.words[read.count++];
            static_cast<LineWord&>(word) = WordAt(line, at);
            at = word.End();
            continue;
        }
        if (c == ',' && read.count != 0)
            read.words[read.count - 1].commaAfter = true;
        else if (IsIn(RemarkEnds, c)) {
            read.end = c;
            read.endAt = at;
            return read;
        }
        ++at;
    }
    return read;
}

class RemarkShape {
public:
    RemarkShape(const StretchWords& read, bool newSentence) : read_(read), newSentence_(newSentence) {}

    std::optional<Remark> Find() const
    {
        if (read_.end == '?')
            return std::nullopt;
        for (std::size_t verb = 0; verb < read_.count && verb <= kMostLeads; ++verb) {
            const std::optional<FiniteVerb> form = VerbAt(verb);
            // Words set off by a comma before the verb are a phrase of its own, which the verb
            // follows right after the comma: "улыбаясь, сказала Кити", not "…, и не подозревала".
            // A verb followed by "ли" asks a question: "заметил ли он".
            if (!form || (CommaBefore(verb) && !At(verb - 1).commaAfter) || AsksQuestion(verb))
                continue;
            if (const std::optional<std::size_t> subject = SubjectAfter(verb, *form))
                return Found(verb, *form, *subject);
            if (const std::optional<std::size_t> subject = SubjectBefore(verb, *form))
                return Found(verb, *form, *subject);
            if (OpensTheWords(verb) && form->tense == Tense::Past && !form->neuter)
                return Found(verb, *form, std::nullopt);
        }
        return std::nullopt;
    }

private:
    const Word& At(std::size_t i) const { return read_.words[i]; }

    // A capital tells a name but at the start of a sentence.
    std::optional<FiniteVerb> VerbAt(std::size_t i) const
    {
        if (At(i).capital && !(i == 0 && newSentence_))
            return std::nullopt;
        return FiniteVerbForm(At(i).Lowercase());
    }

    // Whether word `i` may be the subject of a verb of `form`.
    bool Agrees(std::size_t i, const FiniteVerb& form) const
    {
        const std::optional<Subject> subject = SubjectOf(At(i).Lowercase(), At(i).capital, i == 0 && newSentence_);
        return subject && (subject->persons & form.persons) != 0 && !(subject->guessed && form.neuter);
    }

    // Whether only particles come before the verb, which then opens the words: "и пожала ему руку".
    bool OpensTheWords(std::size_t verb) const
    {
        constexpr Cp1251Words particles("и а но не вдруг тут тотчас");
        for (std::size_t i = 0; i < verb; ++i)
            if (At(i).commaAfter || !particles.Contains(At(i).Lowercase()))
                return false;
        return true;
    }

    bool AsksQuestion(std::size_t verb) const
    {
        constexpr Cp1251Words question("ли");
        return verb + 1 < read_.count && !At(verb).commaAfter && question.Contains(At(verb + 1).Lowercase());
    }

    std::optional<std::size_t> SubjectAfter(std::size_t verb, const FiniteVerb& form) const
    {
        for (std::size_t i = verb + 1; i < read_.count && i <= verb + kFarthestSubject; ++i) {
            if (At(i - 1).commaAfter)
                return std::nullopt;
            if (Agrees(i, form))
                return form.tense == Tense::Present && VerbFollows(i) ? std::nullopt : std::optional(i);
            // Only lowercase words, such as a prepositional phrase, may stand between them.
            if (At(i).capital)
                return std::nullopt;
        }
        return std::nullopt;
    }

    // Whether a finite verb follows the subject at `subject`, maybe after "не": then the words
    // before are the object and the subject's own sentence, as in "правду я скажу".
    bool VerbFollows(std::size_t subject) const
    {
        constexpr Cp1251Words negation("не");
        std::size_t next = subject + 1;
        if (next < read_.count && !At(subject).commaAfter && negation.Contains(At(next).Lowercase()))
            ++next;
        return next < read_.count && !At(next - 1).commaAfter && VerbAt(next);
    }

    std::optional<std::size_t> SubjectBefore(std::size_t verb, const FiniteVerb& form) const
    {
        if (form.tense == Tense::Present &&
            !(newSentence_ && At(0).capital && (form.persons & (kOneOther | kOthers)) != 0))
            return std::nullopt;
        for (std::size_t gap = 1; gap <= 2 && gap <= verb; ++gap) {
            const std::size_t subject = verb - gap;
            if (subject > kMostBeforeSubject || At(subject).commaAfter || (gap == 2 && At(verb - 1).commaAfter))
                continue;
            if (gap == 2 && (At(verb - 1).capital || VerbAt(verb - 1)))
                continue;
            if (CommaBefore(subject))
                return std::nullopt;
            if (Agrees(subject, form))
                return subject;
        }
        return std::nullopt;
    }

    // Whether a comma stands after any word before word `word`.
    bool CommaBefore(std::size_t word) const
    {
        for (std::size_t i = 0; i < word; ++i)
            if (At(i).commaAfter)
                return true;
        return false;
    }

    // The remark, its subject reaching over the capitalised words of a whole name: "Павел Петрович".
    Remark Found(std::size_t verb, const FiniteVerb& form, std::optional<std::size_t> subject) const
    {
        Remark remark{At(verb).at, At(verb).size, std::string_view::npos, 0, form};
        if (!subject)
            return remark;
        std::size_t first = *subject;
        std::size_t last = *subject;
        if (first < verb) {
            while (first > 0 && At(first).capital && At(first - 1).capital && !At(first - 1).commaAfter &&
                   SubjectOf(At(first - 1).Lowercase(), true, first - 1 == 0 && newSentence_))
                --first;
        } else {
            while (last + 1 < read_.count && At(last).capital && At(last + 1).capital && !At(last).commaAfter)
                ++last;
        }
        remark.subject = At(first).at;
        remark.subjectSize = At(last).at + At(last).size - remark.subject;
        return remark;
    }

    const StretchWords& read_;
    bool newSentence_;
};

} // namespace

std::optional<Remark> FindRemark(std::string_view line, std::size_t at, bool newSentence)
{
    return RemarkShape(ReadWords(line, at), newSentence).Find();
}

bool IntroducesSpeech(std::string_view line, std::size_t at)
{
    const StretchWords read = ReadWords(line, at);
    if (read.count == 0 || read.end != ':')
        return false;
    std::size_t next = read.endAt + 1;
    while (next < line.size() && IsIn(BookBlanks, line[next]))
        ++next;
    return DashLengthAt(line, next) != 0;
}

IntroductionWords WordsBeforeColon(std::string_view line, std::size_t colon)
{
    IntroductionWords read;
    // The words back to the sentence's start, a quotation, a bracket or a dash before them.
    std::size_t start = colon > kLongestIntroduction ? colon - kLongestIntroduction : 0;
    read.opensSentence = start == 0;
    for (std::size_t at = colon; at > start; --at)
        if (EndsSentence(line[at - 1]) || IsIn(IntroductionEnds, line[at - 1])) {
            start = at;
            read.opensSentence = true;
            break;
        }
    read.start = start;
    for (std::size_t at = start; at < colon;) {
        if (!IsLetter(line[at])) {
            ++at;
            continue;
        }
        LineWord& word = read.last[read.count++ % read.last.size()];
        word = WordAt(line, at);
        at = word.End();
    }
    return read;
}

bool VerbBeforeColon(std::string_view line, std::size_t colon)
{
    const IntroductionWords read = WordsBeforeColon(line, colon);
    for (std::size_t i = read.First(); i < read.count; ++i) {
        const std::string_view word = read.At(i).Lowercase();
        if ((FiniteVerbForm(word) && !IsFormOfBe(word)) || IsInfinitiveOrGerund(word))
            return true;
    }
    return false;
}

} // namespace sermora
