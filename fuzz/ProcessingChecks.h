#pragma once

// The rules every run of the dialogue processing keeps, whatever the lines and the voice names:
// it never adds, removes or reorders lines; the exact mode gives what the plain passes give, and
// every percent sign left in its lines belongs to a voice tag it put in (a voice name may hold
// one); the book mode only puts tags in, and its speakers change the voice of speech only.

#include "FuzzCheck.h"
#include "ReferencePasses.h"

#include "dialogue/BookMode.h"
#include "dialogue/BookSpeakers.h"
#include "dialogue/BookSwitches.h"
#include "dialogue/NameListFile.h"
#include "dialogue/VoiceTags.h"
#include "document/TStringList.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sermora::fuzz {

using namespace reference;

inline Lines LinesOf(const TStringList& list)
{
    Lines lines;
    lines.reserve(static_cast<std::size_t>(list.Count()));
    for (TStringList::Index i = 0; i < list.Count(); ++i)
        lines.emplace_back(list[i]);
    return lines;
}

inline void CheckSameLines(const TStringList& list, const Lines& lines, const char* what)
{
    FUZZ_CHECK(list.Count() == static_cast<TStringList::Index>(lines.size()), what);
    for (TStringList::Index i = 0; i < list.Count(); ++i)
        FUZZ_CHECK(list[i] == lines[static_cast<std::size_t>(i)], what);
}

// Runs the exact mode over a copy of `document`, pass by pass and as a whole, and returns the
// processed lines.
inline TStringList CheckExactProcessing(const TStringList& document, std::string_view author,
                                        std::string_view speech)
{
    Lines expected = LinesOf(document);
    TStringList passes = document;

    const DashChar dash = FindDashChar(passes);
    FUZZ_CHECK(dash == ReferenceFindDashChar(expected), "pass 1 finds the plain passes' dash");
    CheckSameLines(passes, expected, "pass 1 changes no line");

    MarkDialogue(passes, dash);
    const Lines loaded = expected;
    ReferenceMarkDialogue(expected, dash);
    CheckSameLines(passes, expected, "pass 2 marks what the plain pass 2 marks");
    for (std::size_t i = 0; i < loaded.size(); ++i)
        FUZZ_CHECK(expected[i].size() == loaded[i].size(), "pass 2 keeps every line's length");

    CollapseMarkers(passes);
    ReferenceCollapseMarkers(expected);
    CheckSameLines(passes, expected, "pass 3 collapses what the plain pass 3 collapses");

    TStringList processed = document;
    Lines received;
    ProcessDialogues(processed, author, speech,
                     [&](std::string_view line) { received.emplace_back(line); });
    FUZZ_CHECK(processed.Count() == document.Count(), "processing keeps the number of lines");
    CheckSameLines(processed, received, "the receiver gets every line as it is stored");

    std::vector<bool> inTag;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::string& marked = expected[i];
        const std::string_view line = processed[static_cast<TStringList::Index>(i)];
        FUZZ_CHECK(line == ReferenceTagLine(marked, author, speech, inTag),
                   "pass 4 tags what the plain pass 4 tags");
        for (std::size_t at = 0; at < line.size(); ++at)
            FUZZ_CHECK(line[at] != kMarker || inTag[at], "no marker is left outside the tags");
        if (marked.find(kMarker) == std::string::npos && marked.find(kEmDash) == std::string::npos)
            FUZZ_CHECK(line == marked, "a line without marker and em dash stays as it is");
    }
    return processed;
}

// Two byte values that no line holds and that a tag writes as themselves, if there are two.
inline std::optional<std::array<char, 2>> TwoUnusedBytes(const TStringList& document)
{
    std::array<bool, 256> used{};
    for (TStringList::Index i = 0; i < document.Count(); ++i)
        for (char c : document[i])
            used[static_cast<unsigned char>(c)] = true;
    std::array<char, 2> found{};
    std::size_t count = 0;
    for (unsigned c = 1; c < 256 && count < 2; ++c) {
        const std::string name(1, static_cast<char>(c));
        if (!used[c] && ReferenceTagName(name) == name)
            found[count++] = name[0];
    }
    if (count < 2)
        return std::nullopt;
    return found;
}

// `line` with every tag of the one-byte voice names `author` and `speech` taken out. As neither
// byte stands in the text, each of them marks one tag exactly. Returns nothing when a byte of
// that kind does not stand inside a whole tag.
inline std::optional<std::string> WithoutTags(std::string_view line, char author, char speech)
{
    std::string text;
    std::size_t from = 0;
    for (std::size_t at = 0; at < line.size(); ++at) {
        if (line[at] != author && line[at] != speech)
            continue;
        const bool wholeTag = at >= from + kTagHead.size()
                              && line.substr(at - kTagHead.size(), kTagHead.size()) == kTagHead
                              && line.substr(at + 1, kTagTail.size()) == kTagTail;
        if (!wholeTag)
            return std::nullopt;
        text.append(line.substr(from, at - kTagHead.size() - from));
        from = at + 1 + kTagTail.size();
        at = from - 1;
    }
    text.append(line.substr(from));
    return text;
}

// Runs the book mode over a copy of `document`.
inline void CheckBookProcessing(const TStringList& document, std::string_view author,
                                std::string_view speech)
{
    TStringList processed = document;
    Lines received;
    ProcessBookDialogues(processed, author, speech,
                         [&](std::string_view line) { received.emplace_back(line); });
    FUZZ_CHECK(processed.Count() == document.Count(), "the book mode keeps the number of lines");
    CheckSameLines(processed, received, "the receiver gets every line as it is stored");

    // Run again with voice names of one byte that the text lacks, so that the tags can be told
    // from the text: taking them out must give the line as it was, and putting the given names in their
    // place the line of the first run.
    const auto unused = TwoUnusedBytes(document);
    if (!unused)
        return;
    const auto [authorByte, speechByte] = *unused;
    TStringList located = document;
    ProcessBookDialogues(located, std::string(1, authorByte), std::string(1, speechByte), {});
    for (TStringList::Index i = 0; i < document.Count(); ++i) {
        const std::string_view line = located[i];
        const std::optional<std::string> text = WithoutTags(line, authorByte, speechByte);
        FUZZ_CHECK(text && *text == document[i], "the book mode only puts tags in");
        // The one-byte name stands where the given name goes.
        std::string named;
        for (char c : line) {
            if (c == authorByte)
                named += ReferenceTagName(author);
            else if (c == speechByte)
                named += ReferenceTagName(speech);
            else
                named += c;
        }
        FUZZ_CHECK(named == processed[i], "the book mode writes the voice names as the tags write them");
    }
}

// Finds the speakers of `document`: the switches stay where the book mode puts them, only a
// switch to speech has a speaker's voice, one of those given, and the list of the names found
// reads back as written or fails as a list that cannot be taken does.
inline void CheckBookSpeakers(const TStringList& document)
{
    const BookSpeakers speakers(document, {}, {});
    const SwitchFinder voiced = speakers.Voiced({true, true, {"\xC0", "\xC0\xE1"}});
    BookSwitchFinder plain(document);
    std::vector<VoiceSwitch> found, expected;
    for (TStringList::Index i = 0; i < document.Count(); ++i) {
        found.clear();
        expected.clear();
        voiced(document[i], found);
        plain(document[i], expected);
        FUZZ_CHECK(found.size() == expected.size(), "the speakers keep the number of switches");
        for (std::size_t k = 0; k < found.size() && k < expected.size(); ++k) {
            FUZZ_CHECK(found[k].position == expected[k].position && found[k].voice == expected[k].voice,
                       "the speakers keep the switches where they are");
            FUZZ_CHECK(found[k].voice == Voice::Speech ? found[k].speaker < kFirstCharacter + 2
                                                       : found[k].speaker == kAnySpeaker,
                       "only speech has a speaker's voice, of those given");
        }
    }
    const std::vector<BookCharacter> names = speakers.Cast().Names();
    try {
        const std::vector<SettledName> read = ReadNameList(NameListText(names));
        FUZZ_CHECK(read.size() == names.size(), "the list of names reads back whole");
        for (std::size_t i = 0; i < read.size() && i < names.size(); ++i)
            FUZZ_CHECK(read[i].name == names[i].name && read[i].gender == names[i].gender,
                       "the list of names reads back as written");
    } catch (const ENameListError&) {
        // A name longer than a list takes, or given twice as written in two cases.
    }
}

} // namespace sermora::fuzz
