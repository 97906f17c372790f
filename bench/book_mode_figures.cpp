// Measures how well the book mode tags the dialogue of Windows-1251 text files:
//
//   book_mode_figures [--misses] [--wrap WIDTH] FILE...
//
// For each file it runs the book mode and counts, by definitions of its own made from the text
// alone, not from the mode's rules:
// - dialogue lines: lines that open, after any indent, with an em dash, an en dash, a hyphen or a
//   double hyphen and a space or a no-break space, other than rows of dashes, stars and blanks
//   and numbers between dashes ("- 12 -");
//   tagged: those that begin with the speech tag at that dash and end with the author tag;
// - author remarks: inside a dialogue line, a dash after one of , . ! ? … (and an optional space or
//   no-break space), followed by a space or a no-break space and a lowercase letter; switched: a tag
//   stands directly in front of that dash. Footnote marks ("[12]", "*"), a closing quotation mark or
//   a bracketed translation ending with that punctuation ("[Да.]") may stand before the dash;
// - broad remarks: of those remark dashes, and of the same dashes in other lines inside a «…»
//   quotation or right after one, but the first dash after a broad remark, where the speech
//   resumes, the ones whose first four words hold a past-tense form (a
//   lowercase word ending in -л, -ла, -ло, -ли, -лся, -лась, -лось or -лись, but a few common
//   words that end so) or a present-tense form of a speech verb ("говорит", "спрашиваю");
//   in the author voice: the last tag at or before the dash is the author's (lines end with it);
// - resumed speech: the first dash after an author remark, in the same line, that follows such
//   punctuation and a blank; resumed: a speech tag stands directly in front of it;
// - plain narration: lines that open with no dash and hold no quotation mark; every tag in them is
//   counted, speech tags apart, but an author tag in front of the line (in a file that is
//   hard-wrapped already, the lines that go on with a paragraph's speech count too: there the
//   wrong lines tell);
// - text kept: whether taking the tags out of the result gives the file's lines back;
// - wrong lines: where FILE.voices exists (the file's lines, hand-checked, with {S} and {A} where
//   the speech and the author voice begin), the lines in which any letter or digit is read by
//   another voice than there, the voice carried from line to line (before the first tag: none).
//
// With --misses, it also prints to stderr each broad remark read in another voice and each wrong
// line, as FILE:LINE: and the line, its tags shown as {S} and {A}.
//
// With --wrap, it also lays each file out hard-wrapped, its lines broken at spaces to at most WIDTH
// characters, each paragraph opening with a five-space indent, runs the book mode on that too and
// counts:
// - same voice as unwrapped: the letters and digits read by the same voice in both books, each
//   voice carried from line to line;
// - wrapped plain narration tags: the tags in the lines of the paragraphs that are plain narration
//   (as above), speech tags apart, but an author tag in front of the book's first line.

#include "HardWrappedBook.h"

#include "dialogue/BookMode.h"
#include "dialogue/VoiceTags.h"
#include "document/CodePage.h"
#include "document/TStringList.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using sermora::TStringList;

constexpr std::string_view kAuthorName = "AUTHOR";
constexpr std::string_view kSpeechName = "SPEECH";

// Where the lines being counted come from, for --misses.
struct MissReport {
    bool shown = false;
    std::string file;
    long line = 0;
} misses;

// Prints a miss of the line being counted: `tagged`, its tags shown as {S} and {A}, in UTF-8.
void ReportMiss(std::string_view what, std::string_view tagged)
{
    if (!misses.shown)
        return;
    std::string line = sermora::ProgramCodePageToUtf8(tagged);
    for (const auto& [name, mark] : {std::pair{kSpeechName, "{S}"}, std::pair{kAuthorName, "{A}"}}) {
        const std::string tag = sermora::VoiceTag(name);
        for (std::size_t at = line.find(tag); at != std::string::npos; at = line.find(tag, at))
            line.replace(at, tag.size(), mark);
    }
    std::fprintf(stderr, "%s:%ld: %.*s: %s\n", misses.file.c_str(), misses.line, static_cast<int>(what.size()),
                 what.data(), line.c_str());
}

bool IsBlank(char c) { return c == ' ' || c == '\xA0'; }
bool IsIndent(char c) { return IsBlank(c) || c == '\t'; }
bool IsDashByte(char c) { return c == '\x97' || c == '\x96' || c == '-'; }
bool IsLowercase(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return (b >= 'a' && b <= 'z') || b == 0xB8 || b >= 0xE0;
}
bool IsQuoteMark(char c)
{
    return c == '"' || c == '\xAB' || c == '\xBB' || c == '\x84' || c == '\x93' || c == '\x94';
}

std::size_t DashLength(std::string_view line, std::size_t at)
{
    if (at >= line.size() || !IsDashByte(line[at]))
        return 0;
    return line[at] == '-' && at + 1 < line.size() && line[at + 1] == '-' ? 2 : 1;
}

std::size_t IndentEnd(std::string_view line)
{
    std::size_t at = 0;
    while (at < line.size() && IsIndent(line[at]))
        ++at;
    return at;
}

bool IsDialogueLine(std::string_view line)
{
    const std::size_t dash = IndentEnd(line);
    const std::size_t length = DashLength(line, dash);
    if (length == 0 || dash + length >= line.size() || !IsBlank(line[dash + length]))
        return false;
    std::string_view content = line.substr(dash + length);
    while (!content.empty() && IsIndent(content.back()))
        content.remove_suffix(1);
    // A page or chapter number between dashes: "- 12 -".
    if (content.ends_with(line.substr(dash, length)) &&
        std::none_of(content.begin(), content.end(), IsLowercase))
        return false;
    return std::any_of(content.begin(), content.end(), [](char c) { return !IsIndent(c) && !IsDashByte(c) && c != '*'; });
}

bool IsPunctuation(char c) { return std::string_view(",.!?\x85").find(c) != std::string_view::npos; }

// Whether , . ! ? or … stands before `at`, maybe behind a blank, footnote marks, closing quotation
// marks or a bracketed text that ends with it.
bool PunctuationBefore(std::string_view line, std::size_t at)
{
    std::size_t before = at;
    if (before > 0 && IsBlank(line[before - 1]))
        --before;
    while (before > 0) {
        const char c = line[before - 1];
        if (c == ']') {
            const std::size_t open = line.rfind('[', before - 1);
            if (open == std::string_view::npos)
                return false;
            if (before >= 2 && IsPunctuation(line[before - 2]))
                return true;
            before = open;
        } else if (c == '*' || c == '\xBB' || c == '"' || c == '\x94' || c == '\x93') {
            --before;
        } else {
            return IsPunctuation(c);
        }
    }
    return false;
}

// The dashes in a dialogue line that follow punctuation and a blank, with whether a lowercase
// letter comes after them: the remark dashes and the dashes where the speech may resume.
struct ClauseDash {
    std::size_t at;
    bool lowercaseFollows;
};

std::vector<ClauseDash> ClauseDashes(std::string_view line)
{
    std::vector<ClauseDash> dashes;
    for (std::size_t at = IndentEnd(line) + 1; at < line.size(); ++at) {
        const std::size_t length = DashLength(line, at);
        if (length == 0)
            continue;
        const std::size_t after = at + length;
        if (PunctuationBefore(line, at) && after + 1 < line.size() && IsBlank(line[after]))
            dashes.push_back({at, IsLowercase(line[after + 1])});
        at += length - 1;
    }
    return dashes;
}

// Windows-1251 words from UTF-8 ones.
std::vector<std::string> Cp1251Words(std::initializer_list<const char*> words)
{
    std::vector<std::string> result;
    for (const char* word : words)
        result.push_back(sermora::Utf8ToProgramCodePage(word));
    return result;
}

bool IsPastTenseForm(std::string_view word)
{
    static const std::vector<std::string> endings = Cp1251Words({"л", "ла", "ло", "ли", "лся", "лась", "лось", "лись"});
    static const std::vector<std::string> others = Cp1251Words(
        {"ли", "или", "если", "неужели", "мол", "около", "мало", "дело", "тело", "село", "зло", "стол", "пол", "угол",
         "сила", "мила", "мило", "тепло", "светло", "весело", "могила", "земли", "мысли", "пели"});
    return std::any_of(endings.begin(), endings.end(),
                       [word](const std::string& ending) { return word.size() > ending.size() && word.ends_with(ending); }) &&
           std::find(others.begin(), others.end(), word) == others.end();
}

bool IsPresentSpeechVerb(std::string_view word)
{
    static const std::vector<std::string> verbs = Cp1251Words(
        {"говорит", "говорю", "говорят", "спрашивает", "спрашиваю", "отвечает", "отвечаю", "бормочет", "бормочу",
         "шепчет", "шепчу", "кричит", "кричу", "замечает", "замечаю", "продолжает", "продолжаю", "повторяет",
         "повторяю", "восклицает", "прибавляет", "добавляет", "перебивает", "возражает", "тянет", "думает", "думаю",
         "произносит", "вздыхает", "смеется", "смеётся", "улыбается", "усмехается", "ворчит", "просит", "прошу"});
    return std::find(verbs.begin(), verbs.end(), word) != verbs.end();
}

bool IsLetter(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == 0xA8 || b == 0xB8 || b >= 0xC0;
}

// Whether the first four words from `at` on hold a past-tense form or a present-tense speech verb.
bool BroadRemarkFollows(std::string_view line, std::size_t at)
{
    for (int words = 0; words < 4 && at < line.size();) {
        if (!IsLetter(line[at])) {
            ++at;
            continue;
        }
        const std::size_t start = at;
        while (at < line.size() && (IsLetter(line[at]) || line[at] == '-'))
            ++at;
        const std::string_view word = line.substr(start, at - start);
        if (IsPastTenseForm(word) || IsPresentSpeechVerb(word))
            return true;
        ++words;
    }
    return false;
}

// Whether the dash at `at` of a line that is no dialogue line stands inside a «…» quotation or
// right after one, behind blanks and punctuation.
bool QuotedDash(std::string_view line, std::size_t at)
{
    const std::string_view before = line.substr(0, at);
    if (std::count(before.begin(), before.end(), '\xAB') > std::count(before.begin(), before.end(), '\xBB'))
        return true;
    std::size_t back = at;
    while (back > 0 && (IsBlank(line[back - 1]) || IsPunctuation(line[back - 1])))
        --back;
    return back > 0 && (line[back - 1] == '\xBB' || line[back - 1] == '\x94' || line[back - 1] == '"');
}

// The tags of a tagged line by the position of the original byte they stand in front of.
struct TagAt {
    std::size_t position;
    bool speech;
};

// Takes the tags out of `tagged`; gives the remaining text and where the tags stood.
std::string Untag(std::string_view tagged, const std::string& authorTag, const std::string& speechTag,
                  std::vector<TagAt>& tags)
{
    std::string text;
    for (std::size_t at = 0; at < tagged.size();) {
        if (tagged.substr(at).starts_with(speechTag)) {
            tags.push_back({text.size(), true});
            at += speechTag.size();
        } else if (tagged.substr(at).starts_with(authorTag)) {
            tags.push_back({text.size(), false});
            at += authorTag.size();
        } else {
            text.push_back(tagged[at++]);
        }
    }
    return text;
}

struct Figures {
    long lines = 0, dialogueLines = 0, taggedDialogueLines = 0, remarks = 0, switchedRemarks = 0;
    long resumes = 0, resumedSpeech = 0, broadRemarks = 0, authorBroadRemarks = 0;
    long plainNarrationTags = 0, plainNarrationSpeechTags = 0;
    long checkedLines = 0, wrongLines = 0;
    long letters = 0, sameVoiceLetters = 0, wrappedNarrationTags = 0, wrappedNarrationSpeechTags = 0;
    bool textKept = true;

    void Add(const Figures& other)
    {
        lines += other.lines;
        dialogueLines += other.dialogueLines;
        taggedDialogueLines += other.taggedDialogueLines;
        remarks += other.remarks;
        switchedRemarks += other.switchedRemarks;
        resumes += other.resumes;
        resumedSpeech += other.resumedSpeech;
        broadRemarks += other.broadRemarks;
        authorBroadRemarks += other.authorBroadRemarks;
        checkedLines += other.checkedLines;
        wrongLines += other.wrongLines;
        plainNarrationTags += other.plainNarrationTags;
        plainNarrationSpeechTags += other.plainNarrationSpeechTags;
        letters += other.letters;
        sameVoiceLetters += other.sameVoiceLetters;
        wrappedNarrationTags += other.wrappedNarrationTags;
        wrappedNarrationSpeechTags += other.wrappedNarrationSpeechTags;
        textKept = textKept && other.textKept;
    }
};

bool HasTagAt(const std::vector<TagAt>& tags, std::size_t position, bool speech)
{
    for (const TagAt& tag : tags)
        if (tag.position == position && (tag.speech == speech))
            return true;
    return false;
}

bool IsPlainNarration(std::string_view line)
{
    return DashLength(line, IndentEnd(line)) == 0 && std::none_of(line.begin(), line.end(), IsQuoteMark);
}

// Counts the tags of a plain narration line into `all` and `speech`.
void CountNarrationTags(const std::vector<TagAt>& tags, long& all, long& speech)
{
    for (const TagAt& tag : tags) {
        // The author tag that opens a book's first line sets its voice; it switches nothing.
        if (tag.position == 0 && !tag.speech)
            continue;
        ++all;
        speech += tag.speech ? 1 : 0;
    }
}

const std::string& AuthorTag()
{
    static const std::string tag = sermora::VoiceTag(kAuthorName);
    return tag;
}

const std::string& SpeechTag()
{
    static const std::string tag = sermora::VoiceTag(kSpeechName);
    return tag;
}

// Whether the tag in force at `position` is the speech tag; the author's before the first tag.
bool SpeechAt(const std::vector<TagAt>& tags, std::size_t position)
{
    bool speech = false;
    for (const TagAt& tag : tags)
        if (tag.position <= position)
            speech = tag.speech;
    return speech;
}

// Counts the broad remarks after the dashes of a line (`quoted`: those in or after a quotation only).
void CountBroadRemarks(std::string_view line, const std::vector<TagAt>& tags, std::string_view tagged, bool quoted,
                       Figures& figures)
{
    bool afterRemark = false;
    for (const ClauseDash& dash : ClauseDashes(line)) {
        const bool remark = !afterRemark && dash.lowercaseFollows && (!quoted || QuotedDash(line, dash.at)) &&
                            BroadRemarkFollows(line, dash.at + DashLength(line, dash.at));
        afterRemark = remark;
        if (!remark)
            continue;
        ++figures.broadRemarks;
        if (!SpeechAt(tags, dash.at))
            ++figures.authorBroadRemarks;
        else
            ReportMiss(sermora::ProgramCodePageToUtf8(line.substr(dash.at, 40)), tagged);
    }
}

void Count(std::string_view line, std::string_view tagged, Figures& figures)
{
    const std::string& authorTag = AuthorTag();
    const std::string& speechTag = SpeechTag();
    std::vector<TagAt> tags;
    figures.textKept = figures.textKept && Untag(tagged, authorTag, speechTag, tags) == line;
    ++figures.lines;
    if (IsDialogueLine(line)) {
        ++figures.dialogueLines;
        if (HasTagAt(tags, IndentEnd(line), true) && tagged.ends_with(authorTag))
            ++figures.taggedDialogueLines;
        bool afterRemark = false;
        for (const ClauseDash& dash : ClauseDashes(line)) {
            if (afterRemark) {
                ++figures.resumes;
                figures.resumedSpeech += HasTagAt(tags, dash.at, true) ? 1 : 0;
            }
            afterRemark = dash.lowercaseFollows;
            if (dash.lowercaseFollows) {
                ++figures.remarks;
                if (HasTagAt(tags, dash.at, true) || HasTagAt(tags, dash.at, false))
                    ++figures.switchedRemarks;
            }
        }
        CountBroadRemarks(line, tags, tagged, false, figures);
        return;
    }
    CountBroadRemarks(line, tags, tagged, true, figures);
    if (IsPlainNarration(line))
        CountNarrationTags(tags, figures.plainNarrationTags, figures.plainNarrationSpeechTags);
}

enum class Heard : char { None = '-', Speech = 'S', Author = 'A' };

bool IsLetterOrDigit(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == 0xA8 || b == 0xB8 ||
           b >= 0xC0;
}

// The voice each letter and digit of a tagged line is read in, `voice` carried in from the line
// before and out to the next.
std::string VoicesOfLetters(std::string_view tagged, const std::string& authorTag, const std::string& speechTag,
                            Heard& voice)
{
    std::string voices;
    for (std::size_t at = 0; at < tagged.size();) {
        if (tagged.substr(at).starts_with(speechTag)) {
            voice = Heard::Speech;
            at += speechTag.size();
        } else if (tagged.substr(at).starts_with(authorTag)) {
            voice = Heard::Author;
            at += authorTag.size();
        } else {
            if (IsLetterOrDigit(tagged[at]))
                voices.push_back(static_cast<char>(voice));
            ++at;
        }
    }
    return voices;
}

// The file's lines, cut at CR LF, a lone CR or a lone LF, up to its first NUL byte.
bool ReadLines(const char* fileName, TStringList& lines)
{
    std::ifstream file(fileName, std::ios::binary);
    if (!file)
        return false;
    std::string text(std::istreambuf_iterator<char>(file), {});
    if (const std::size_t nul = text.find('\0'); nul != std::string::npos)
        text.resize(nul);
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        lines.Add(std::string_view(text).substr(start, end - start));
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return true;
}

// Compares the voices of `tagged` with the hand-checked `expected` lines ({S} and {A} for the tags).
void CountWrongLines(const TStringList& tagged, const TStringList& expected, Figures& figures)
{
    const std::string& authorTag = AuthorTag();
    const std::string& speechTag = SpeechTag();
    Heard taggedVoice = Heard::None;
    Heard expectedVoice = Heard::None;
    for (TStringList::Index i = 0; i < tagged.Count() && i < expected.Count(); ++i) {
        std::string wanted(expected[i]);
        for (const auto& [mark, tag] : {std::pair{"{S}", &speechTag}, std::pair{"{A}", &authorTag}})
            for (std::size_t at = wanted.find(mark); at != std::string::npos; at = wanted.find(mark, at))
                wanted.replace(at, 3, *tag);
        ++figures.checkedLines;
        if (VoicesOfLetters(tagged[i], authorTag, speechTag, taggedVoice) !=
            VoicesOfLetters(wanted, authorTag, speechTag, expectedVoice)) {
            ++figures.wrongLines;
            misses.line = static_cast<long>(i) + 1;
            ReportMiss("wrong", tagged[i]);
        }
    }
    figures.wrongLines += std::abs(static_cast<long>(tagged.Count()) - static_cast<long>(expected.Count()));
}

// The voices of all letters and digits of a tagged book, the voice carried from line to line.
std::string VoicesOfBook(const TStringList& tagged)
{
    Heard voice = Heard::None;
    std::string voices;
    for (TStringList::Index i = 0; i < tagged.Count(); ++i)
        voices += VoicesOfLetters(tagged[i], AuthorTag(), SpeechTag(), voice);
    return voices;
}

// Runs the book mode on `original` hard-wrapped at `width` and compares it with `tagged`, the
// result on the book as it is.
void CountWrapped(const TStringList& original, const TStringList& tagged, std::size_t width, Figures& figures)
{
    const sermora::test::HardWrappedBook wrapped = sermora::test::HardWrapped(original, width, 5);
    TStringList wrappedTagged = wrapped.lines;
    sermora::ProcessBookDialogues(wrappedTagged, kAuthorName, kSpeechName, {});
    for (TStringList::Index i = 0; i < wrappedTagged.Count(); ++i) {
        std::vector<TagAt> tags;
        figures.textKept =
            figures.textKept && Untag(wrappedTagged[i], AuthorTag(), SpeechTag(), tags) == wrapped.lines[i];
        if (IsPlainNarration(original[wrapped.paragraphOf[static_cast<std::size_t>(i)]]))
            CountNarrationTags(tags, figures.wrappedNarrationTags, figures.wrappedNarrationSpeechTags);
    }
    const std::string voices = VoicesOfBook(tagged);
    const std::string wrappedVoices = VoicesOfBook(wrappedTagged);
    // Wrapping moves no letter: the two books have the same ones, in the same order.
    figures.textKept = figures.textKept && voices.size() == wrappedVoices.size();
    figures.letters += static_cast<long>(voices.size());
    for (std::size_t i = 0; i < voices.size() && i < wrappedVoices.size(); ++i)
        figures.sameVoiceLetters += voices[i] == wrappedVoices[i] ? 1 : 0;
}

double Share(long part, long whole)
{
    return whole == 0 ? 100.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

void Print(const char* name, const Figures& f, bool wrapped)
{
    std::printf("%-30s %5ld %7ld/%-4ld %5ld/%-4ld %5.1f%% %5ld/%-4ld %5.1f%% %5ld/%-4ld %5.1f%% %5ld (%ld sp.) %4s",
                name, f.lines, f.taggedDialogueLines, f.dialogueLines, f.switchedRemarks, f.remarks,
                Share(f.switchedRemarks, f.remarks), f.authorBroadRemarks, f.broadRemarks,
                Share(f.authorBroadRemarks, f.broadRemarks), f.resumedSpeech, f.resumes, Share(f.resumedSpeech, f.resumes), f.plainNarrationTags,
                f.plainNarrationSpeechTags, f.textKept ? "yes" : "NO");
    if (wrapped)
        std::printf(" %6.1f%% %5ld (%ld sp.)", Share(f.sameVoiceLetters, f.letters), f.wrappedNarrationTags,
                    f.wrappedNarrationSpeechTags);
    if (f.checkedLines != 0)
        std::printf(" %4ld/%-4ld %5.1f%%", f.wrongLines, f.checkedLines, Share(f.wrongLines, f.checkedLines));
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    int first = 1;
    if (argc > first && std::string_view(argv[first]) == "--misses") {
        misses.shown = true;
        ++first;
    }
    std::size_t wrapWidth = 0;
    const bool wrapAsked = argc > first + 1 && std::string_view(argv[first]) == "--wrap";
    if (wrapAsked) {
        wrapWidth = std::strtoul(argv[first + 1], nullptr, 10);
        first += 2;
    }
    if (argc <= first || (wrapAsked && wrapWidth == 0)) {
        std::fprintf(stderr, "usage: %s [--misses] [--wrap WIDTH] FILE...\n", argv[0]);
        return 2;
    }
    const bool wrapped = wrapWidth != 0;
    std::printf("%-30s %5s %12s %16s %16s %16s %15s %4s", "file", "lines", "dial. tagged", "remarks switched",
                "broad, author", "resumed speech", "plain narr. tags", "kept");
    if (wrapped)
        std::printf(" %7s %14s", "same v.", "wrapped narr.");
    std::printf(" %16s\n", "wrong lines");
    Figures total;
    int status = 0;
    for (int i = first; i < argc; ++i) {
        TStringList lines;
        if (!ReadLines(argv[i], lines)) {
            std::fprintf(stderr, "%s: cannot be read\n", argv[i]);
            status = 1;
            continue;
        }
        const TStringList original = lines;
        sermora::ProcessBookDialogues(lines, kAuthorName, kSpeechName, {});
        Figures figures;
        misses.file = argv[i];
        for (TStringList::Index line = 0; line < lines.Count(); ++line) {
            misses.line = static_cast<long>(line) + 1;
            Count(original[line], lines[line], figures);
        }
        if (wrapped)
            CountWrapped(original, lines, wrapWidth, figures);
        std::string_view name(argv[i]);
        std::string checked(name.substr(0, name.rfind('.')));
        checked += ".voices";
        if (TStringList expected; ReadLines(checked.c_str(), expected))
            CountWrongLines(lines, expected, figures);
        Print(std::string(name.substr(name.find_last_of('/') + 1)).c_str(), figures, wrapped);
        total.Add(figures);
    }
    if (argc > first + 1)
        Print("all", total, wrapped);
    return status;
}
