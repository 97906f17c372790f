// Measures how well the book mode tells men's speech from women's, on hand-labelled paragraphs of
// real books:
//
//   speaker_figures [--misses] BOOK.txt LABELS.txt [BOOK.txt LABELS.txt]...
//
// BOOK is a UTF-8 book, one paragraph a line. LABELS, in Windows-1251 as the texts of the tests,
// holds paragraphs sampled from it, each as its line number in the book, a tab and the line as a
// Russian listener hears it: {м}, {ж} or {?} where
// the speech of a man, of a woman or of someone the listener cannot tell begins, {A} where the
// author's words do. The whole book is read in the book mode with voices for men and for women,
// so that the turns of its scenes are read as they are, and for each labelled paragraph it counts:
// - the stretches of speech labelled {м} or {ж}, by the voice that reads the first letter of each:
//   the man's or the woman's, right or wrong; the speech voice (the gender left unknown); the
//   author's (not read as speech at all, which book_mode_figures counts);
// - the stretches labelled {?};
// - the stretches of the author's words, and those with a letter read in a man's or a woman's
//   voice.
// With --misses, each stretch read in the other gender's voice or left unknown is printed to stderr
// as BOOK:LINE: and the stretch.

#include "dialogue/BookSpeakers.h"
#include "document/CodePage.h"
#include "document/TStringList.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using sermora::TStringList;
using sermora::Voice;
using sermora::VoiceSwitch;

enum class Heard { Author, Man, Woman, Either };

// A stretch of a labelled line: what it is heard as, and where it stands in the line's bytes of
// Windows-1251.
struct Stretch {
    Heard heard;
    std::size_t from;
    std::size_t to;
};

struct Labelled {
    long number = 0;
    std::string text; // without the labels
    std::vector<Stretch> stretches;
};

[[noreturn]] void Fail(const std::string& message)
{
    std::fprintf(stderr, "speaker_figures: %s\n", message.c_str());
    std::exit(2);
}

std::vector<std::string> ReadLines(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        Fail("cannot read " + file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

Labelled ParseLabels(const std::string& row, const std::string& file)
{
    static const std::vector<std::pair<std::string, Heard>> marks = {{"{A}", Heard::Author},
                                                                      {sermora::Utf8ToProgramCodePage("{м}"), Heard::Man},
                                                                      {sermora::Utf8ToProgramCodePage("{ж}"), Heard::Woman},
                                                                      {"{?}", Heard::Either}};
    Labelled labelled;
    const std::size_t tab = row.find('\t');
    if (tab == std::string::npos)
        Fail(file + ": no tab after the line number in: " + row);
    labelled.number = std::strtol(row.c_str(), nullptr, 10);
    std::string_view rest = std::string_view(row).substr(tab + 1);
    Heard heard = Heard::Author;
    while (!rest.empty()) {
        std::size_t next = std::string_view::npos;
        const std::pair<std::string, Heard>* mark = nullptr;
        for (const auto& candidate : marks)
            if (const std::size_t at = rest.find(candidate.first); at < next) {
                next = at;
                mark = &candidate;
            }
        const std::string_view text = rest.substr(0, next);
        if (!text.empty())
            labelled.stretches.push_back({heard, labelled.text.size(), labelled.text.size() + text.size()});
        labelled.text += text;
        if (!mark)
            break;
        heard = mark->second;
        rest.remove_prefix(next + mark->first.size());
    }
    return labelled;
}

// The voice the book mode reads the byte at `at` with.
Heard VoiceAt(const std::vector<VoiceSwitch>& switches, std::size_t at)
{
    Heard heard = Heard::Author;
    for (const VoiceSwitch& change : switches) {
        if (change.position > at)
            break;
        if (change.voice == Voice::Author)
            heard = Heard::Author;
        else
            heard = change.speaker == sermora::kMaleSpeaker     ? Heard::Man
                    : change.speaker == sermora::kFemaleSpeaker ? Heard::Woman
                                                                : Heard::Either;
    }
    return heard;
}

bool IsLetterOrDigit(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == 0xA8 || b == 0xB8 ||
           b >= 0xC0;
}

struct Counts {
    long labelled = 0; // stretches of {м} and {ж}
    long right = 0;
    long wrong = 0;
    long unknown = 0;
    long narrated = 0; // read by the author voice
    long either = 0;   // stretches of {?}
    long authorStretches = 0;
    long authorInCharacterVoice = 0;

    void Add(const Counts& other)
    {
        labelled += other.labelled;
        right += other.right;
        wrong += other.wrong;
        unknown += other.unknown;
        narrated += other.narrated;
        either += other.either;
        authorStretches += other.authorStretches;
        authorInCharacterVoice += other.authorInCharacterVoice;
    }
};

double Percent(long part, long whole)
{
    return whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

void Print(const std::string& name, const Counts& counts)
{
    const long given = counts.right + counts.wrong;
    std::printf("%s: %ld stretches of speech labelled with a gender, %ld with none\n", name.c_str(), counts.labelled,
                counts.either);
    std::printf("  given a gender: %ld (%.1f %%): right %ld (%.1f %% of those given), wrong %ld\n", given,
                Percent(given, counts.labelled), counts.right, Percent(counts.right, given), counts.wrong);
    std::printf("  left unknown (speech voice): %ld; read by the author voice: %ld\n", counts.unknown, counts.narrated);
    std::printf("  author's stretches: %ld, with a letter in a man's or a woman's voice: %ld\n",
                counts.authorStretches, counts.authorInCharacterVoice);
}

void ReportMiss(bool shown, const std::string& file, const Labelled& line, const Stretch& stretch, const char* what)
{
    if (!shown)
        return;
    std::fprintf(stderr, "%s:%ld: %s: %s\n", file.c_str(), line.number, what,
                 sermora::ProgramCodePageToUtf8(std::string_view(line.text).substr(stretch.from, stretch.to - stretch.from))
                     .c_str());
}

Counts CountBook(const std::string& bookFile, const std::string& labelsFile, bool misses)
{
    const std::vector<std::string> book = ReadLines(bookFile);
    TStringList lines;
    for (const std::string& line : book)
        lines.Add(sermora::Utf8ToProgramCodePage(line));
    std::vector<std::vector<VoiceSwitch>> switches(book.size());
    const sermora::SwitchFinder finder =
        sermora::BookSpeakers(lines, {}, {}).Voiced(sermora::SpeakerVoicing{true, true, {}});
    for (TStringList::Index i = 0; i < lines.Count(); ++i)
        finder(lines[i], switches[static_cast<std::size_t>(i)]);

    Counts counts;
    for (const std::string& row : ReadLines(labelsFile)) {
        if (row.empty())
            continue;
        const Labelled line = ParseLabels(row, labelsFile);
        if (line.number < 1 || static_cast<std::size_t>(line.number) > book.size() ||
            lines[line.number - 1] != line.text)
            Fail(labelsFile + ": line " + std::to_string(line.number) + " is not the book's line of that number");
        const std::vector<VoiceSwitch>& read = switches[static_cast<std::size_t>(line.number - 1)];
        for (const Stretch& stretch : line.stretches) {
            if (stretch.heard == Heard::Author) {
                ++counts.authorStretches;
                bool inCharacterVoice = false;
                for (std::size_t at = stretch.from; at < stretch.to; ++at) {
                    const Heard voice = VoiceAt(read, at);
                    inCharacterVoice |= IsLetterOrDigit(line.text[at]) && (voice == Heard::Man || voice == Heard::Woman);
                }
                counts.authorInCharacterVoice += inCharacterVoice ? 1 : 0;
                if (inCharacterVoice)
                    ReportMiss(misses, bookFile, line, stretch, "narration in a character's voice");
                continue;
            }
            if (stretch.heard == Heard::Either) {
                ++counts.either;
                continue;
            }
            std::size_t first = stretch.from;
            while (first < stretch.to && !IsLetterOrDigit(line.text[first]))
                ++first;
            if (first == stretch.to)
                continue;
            ++counts.labelled;
            const Heard voice = VoiceAt(read, first);
            if (voice == stretch.heard) {
                ++counts.right;
            } else if (voice == Heard::Either) {
                ++counts.unknown;
                ReportMiss(misses, bookFile, line, stretch, "unknown");
            } else if (voice == Heard::Author) {
                ++counts.narrated;
                ReportMiss(misses, bookFile, line, stretch, "read as narration");
            } else {
                ++counts.wrong;
                ReportMiss(misses, bookFile, line, stretch, "the other gender");
            }
        }
    }
    return counts;
}

} // namespace

int main(int argc, char* argv[])
{
    bool misses = false;
    int first = 1;
    if (argc > 1 && std::string_view(argv[1]) == "--misses") {
        misses = true;
        ++first;
    }
    if (argc - first < 2 || (argc - first) % 2 != 0)
        Fail("usage: speaker_figures [--misses] BOOK.txt LABELS.txt [BOOK.txt LABELS.txt]...");
    Counts total;
    for (int i = first; i < argc; i += 2) {
        const Counts counts = CountBook(argv[i], argv[i + 1], misses);
        Print(argv[i + 1], counts);
        total.Add(counts);
    }
    if (argc - first > 2)
        Print("all", total);
    return 0;
}
