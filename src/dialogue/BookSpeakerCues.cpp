#include "dialogue/BookSpeakerCues.h"

#include "dialogue/BookRemarks.h"
#include "dialogue/BookSubjects.h"
#include "dialogue/BookText.h"
#include "dialogue/BookVerbForms.h"
#include "dialogue/BookWords.h"
#include "dialogue/RussianNames.h"

#include <array>
#include <optional>
#include <span>

namespace sermora {

namespace {

// How many words after a name in another case its sentence's subject is looked for in.
constexpr std::size_t kWordsAfterOblique = 3;
// How many words a name has at most: "Павел Петрович Кирсанов".
constexpr std::size_t kMostNameWords = 4;

// The next word after `at` in the same clause: only blanks may stand before it.
std::optional<LineWord> NextWord(std::string_view line, std::size_t at)
{
    while (at < line.size() && IsIn(BookBlanks, line[at]))
        ++at;
    if (at >= line.size() || !IsLetter(line[at]))
        return std::nullopt;
    return WordAt(line, at);
}

// What a word of the subject says of the speaker, but for the name it may begin. The pronouns
// and the nouns of persons are looked for first: most remarks have one of them.
SpeakerCue SubjectCue(const LineWord& word, bool sentenceStart)
{
    constexpr std::string_view he = "\xEE\xED";       // он
    constexpr std::string_view she = "\xEE\xED\xE0";  // она
    constexpr std::string_view it = "\xEE\xED\xEE";   // оно
    const std::string_view lowercase = word.Lowercase();
    SpeakerCue cue;
    if (lowercase == he || lowercase == she || lowercase == it) {
        cue.who = SpeakerCue::Who::Pronoun;
        cue.word = lowercase == he ? Gender::Male : lowercase == she ? Gender::Female : Gender::Unknown;
        return cue;
    }
    if (const std::optional<Gender> gender = PersonNounGender(lowercase)) {
        cue.who = SpeakerCue::Who::Person;
        cue.word = *gender;
        return cue;
    }
    const std::optional<Subject> subject = SubjectOf(lowercase, word.capital, sentenceStart);
    if (!subject)
        return cue;
    if (subject->persons == kSpeaker)
        cue.who = SpeakerCue::Who::Narrator;
    else if (subject->persons == kSpeakers || subject->persons == kOthers)
        cue.who = SpeakerCue::Who::Several;
    else if (subject->persons == kOneOther)
        cue.who = SpeakerCue::Who::Unnamed; // "никто", "кто-то"
    else
        cue.who = SpeakerCue::Who::Name;
    return cue;
}

// Whether a capitalised word may be a word of a name, as opposed to one that opens a sentence.
bool IsNameWord(const LineWord& word, bool sentenceStart)
{
    const std::optional<Subject> subject = SubjectOf(word.Lowercase(), word.capital, sentenceStart);
    return word.capital && subject && subject->persons == (kOneOther | kOthers) && !IsObliqueName(word.Lowercase());
}

// The gender the words of a name tell: a patronymic, a first name or a surname; none when they
// disagree.
Gender NameGender(std::span<const LineWord> words)
{
    Gender found = Gender::Unknown;
    for (const LineWord& word : words) {
        const Gender gender = NameWordGender(word.Lowercase());
        if (gender == Gender::Unknown)
            continue;
        if (found != Gender::Unknown && found != gender)
            return Gender::Unknown;
        found = gender;
    }
    return found;
}

// The gender of the owner named in the genitive after a noun: "голос Анны Сергеевны".
Gender OwnerGender(std::string_view line, const LineWord& noun)
{
    Gender found = Gender::Unknown;
    std::optional<LineWord> next = NextWord(line, noun.End());
    for (std::size_t count = 0; next && next->capital && count < kMostNameWords; ++count) {
        const Gender gender = GenitiveNameWordGender(next->Lowercase());
        if (found != Gender::Unknown && gender != Gender::Unknown && gender != found)
            return Gender::Unknown;
        if (gender != Gender::Unknown)
            found = gender;
        next = NextWord(line, next->End());
    }
    return found;
}

// The cue of the subject word `first`, a name reaching over the words in the nominative after it
// that a name may have.
SpeakerCue CueOf(std::string_view line, const LineWord& first, bool sentenceStart)
{
    constexpr Cp1251Words voice("голос");
    SpeakerCue cue = SubjectCue(first, sentenceStart);
    if (cue.who == SpeakerCue::Who::Person && cue.word == Gender::Unknown && voice.Contains(first.Lowercase())) {
        cue.who = SpeakerCue::Who::Unnamed;
        cue.word = OwnerGender(line, first);
        cue.ownVerb = false;
        return cue;
    }
    if (cue.who == SpeakerCue::Who::Person) {
        cue.name = line.substr(first.at, first.size);
        return cue;
    }
    if (cue.who != SpeakerCue::Who::Name)
        return cue;
    std::array<LineWord, kMostNameWords> words{first};
    std::size_t count = 1;
    for (std::optional<LineWord> next = NextWord(line, first.End());
         next && next->capital && count < words.size() && NameWordGender(next->Lowercase()) != Gender::Unknown;
         next = NextWord(line, next->End()))
        words[count++] = *next;
    cue.word = NameGender(std::span(words.data(), count));
    cue.name = line.substr(first.at, words[count - 1].End() - first.at);
    cue.guessed = sentenceStart;
    return cue;
}

bool IsOblique(const LineWord& word)
{
    return word.capital && IsObliqueName(word.Lowercase());
}

// Whether a preposition stands right before the word at `word`, after `from`: "у Анны Сергеевны".
bool AfterPreposition(std::string_view line, std::size_t from, std::size_t word)
{
    constexpr Cp1251Words prepositions(
        "без в во для до за из к ко между на над о об около от перед по под при про с со у через возле мимо");
    std::size_t end = word;
    while (end > from && IsIn(BookBlanks, line[end - 1]))
        --end;
    std::size_t start = end;
    while (start > from && IsLetter(line[start - 1]))
        --start;
    return start < end && end < word && prepositions.Contains(WordAt(line, start).Lowercase());
}

// Whether a cue's gender may be the verb's: a pronoun, noun or name of the other gender is not
// the verb's subject.
bool Agrees(const SpeakerCue& cue, Gender verb)
{
    return !cue.ownVerb || verb == Gender::Unknown || cue.word == Gender::Unknown || cue.word == verb;
}

// The cue of the first subject among the few words from `at` on, the names in other cases passed.
SpeakerCue SubjectAfter(std::string_view line, std::size_t at, Gender verb)
{
    std::optional<LineWord> word = NextWord(line, at);
    for (std::size_t i = 0; word && i < kWordsAfterOblique; ++i, word = NextWord(line, word->End())) {
        if (IsOblique(*word))
            continue;
        if (const SpeakerCue cue = CueOf(line, *word, false); cue.who != SpeakerCue::Who::None && Agrees(cue, verb))
            return cue;
    }
    return {};
}

// The cue of the last subject among the words from `first` up to the verb at `verb`: "Она" of
// "Она кликнула Ивана Игнатьича".
SpeakerCue SubjectBefore(std::string_view line, std::size_t first, std::size_t verb, bool newSentence, Gender gender)
{
    SpeakerCue found;
    for (std::optional<LineWord> word = first < verb ? NextWord(line, first) : std::nullopt; word && word->at < verb;
         word = NextWord(line, word->End())) {
        if (IsOblique(*word))
            continue;
        if (const SpeakerCue cue = CueOf(line, *word, newSentence && word->at == first);
            cue.who != SpeakerCue::Who::None && Agrees(cue, gender))
            found = cue;
    }
    return found;
}

// The cue of a verb: its gender, and for a verb of the plural the speakers are several.
std::optional<SpeakerCue> VerbCue(const FiniteVerb& form)
{
    SpeakerCue cue;
    cue.verb = form.gender;
    if ((form.persons & (kSpeaker | kOneOther)) == 0) {
        cue.who = SpeakerCue::Who::Several;
        return cue;
    }
    return std::nullopt;
}

} // namespace

SpeakerCue RemarkSpeaker(std::string_view line, std::size_t at, bool newSentence)
{
    const std::optional<Remark> remark = FindRemark(line, at, newSentence);
    return remark ? RemarkSpeaker(line, at, newSentence, *remark) : SpeakerCue{};
}

SpeakerCue RemarkSpeaker(std::string_view line, std::size_t at, bool newSentence, const Remark& remark)
{
    const FiniteVerb& form = remark.form;
    if (const std::optional<SpeakerCue> several = VerbCue(form))
        return *several;
    SpeakerCue cue;
    // A verb of the neuter has no person for its subject: "мелькнуло в голове Аркадия".
    if (remark.subject != std::string_view::npos && !form.neuter) {
        const LineWord subject = WordAt(line, remark.subject);
        const std::size_t first = FirstLetterOrDigit(line.substr(at)) + at;
        if (IsOblique(subject)) {
            cue = SubjectBefore(line, first, remark.verb, newSentence, form.gender);
            if (cue.who == SpeakerCue::Who::None)
                cue = SubjectAfter(line, remark.subject + remark.subjectSize, form.gender);
        } else if (!subject.capital || !AfterPreposition(line, at, remark.subject)) {
            cue = CueOf(line, subject, newSentence && first == remark.subject);
        }
        if (!Agrees(cue, form.gender))
            cue = {};
    }
    if (cue.who == SpeakerCue::Who::None)
        cue.who = SpeakerCue::Who::Unnamed;
    cue.verb = cue.ownVerb ? form.gender : Gender::Unknown;
    return cue;
}

SpeakerCue IntroductionSpeaker(std::string_view line, std::size_t colon)
{
    const IntroductionWords read = WordsBeforeColon(line, colon);
    const std::size_t first = read.First();
    const auto opensSentence = [&](std::size_t i) { return i == 0 && read.opensSentence; };
    for (std::size_t verb = read.count; verb-- > first;) {
        const LineWord& word = read.At(verb);
        if (word.capital && !opensSentence(verb))
            continue;
        const std::optional<FiniteVerb> form = FiniteVerbForm(word.Lowercase());
        if (!form || IsFormOfBe(word.Lowercase()))
            continue;
        if (const std::optional<SpeakerCue> several = VerbCue(*form))
            return *several;
        for (std::size_t i = verb; i-- > first;) {
            if (IsOblique(read.At(i)))
                continue;
            // A name's first word: "Марья" of "Марья Константиновна вздохнула".
            std::size_t nameStart = i;
            while (nameStart > first && i - nameStart + 1 < kMostNameWords &&
                   IsNameWord(read.At(nameStart), opensSentence(nameStart)) &&
                   IsNameWord(read.At(nameStart - 1), opensSentence(nameStart - 1)))
                --nameStart;
            SpeakerCue cue = CueOf(line, read.At(nameStart), opensSentence(nameStart));
            if (cue.who != SpeakerCue::Who::None && Agrees(cue, form->gender) &&
                !AfterPreposition(line, read.start, read.At(nameStart).at)) {
                cue.verb = cue.ownVerb ? form->gender : Gender::Unknown;
                return cue;
            }
        }
        SpeakerCue cue = SubjectAfter(line, word.End(), form->gender);
        if (cue.who == SpeakerCue::Who::None)
            cue.who = SpeakerCue::Who::Unnamed;
        cue.verb = cue.ownVerb ? form->gender : Gender::Unknown;
        return cue;
    }
    return {};
}

} // namespace sermora
