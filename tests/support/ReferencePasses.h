#pragma once

// The dialogue passes written the plain way, a rule at a time: each dash is tested by searching
// back from it on the line as changed so far, and the tags are put in character by character.
// Slow (a line of many dashes takes quadratic time), but easy to check against the rules; the
// tests and the fuzz targets compare the fast passes with it.

#include "dialogue/CharClasses.h"
#include "dialogue/Marking.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sermora::reference {

using Lines = std::vector<std::string>;

inline bool IsStart(char c) { return StartChars.Contains(static_cast<unsigned char>(c)); }
inline bool IsWord(char c) { return WordChars.Contains(static_cast<unsigned char>(c)); }
inline bool IsClauseEnd(char c) { return ClauseEndChars.Contains(static_cast<unsigned char>(c)); }

// Finding the dash. A line without any StartChars character is all prefix; one of spaces only leaves a
// dash that matches no byte.
inline DashChar ReferenceFindDashChar(const Lines& lines)
{
    DashChar dash;
    for (const std::string& line : lines) {
        if (line.empty())
            continue;
        std::size_t prefixEnd = 0;
        while (prefixEnd < line.size() && !IsStart(line[prefixEnd]))
            ++prefixEnd;
        bool found = false;
        for (std::size_t i = 0; i < prefixEnd && !found; ++i) {
            if (line[i] != ' ') {
                dash = static_cast<unsigned char>(line[i]);
                found = true;
            }
        }
        if (!found && prefixEnd == line.size())
            dash = kMatchesNoByte;
    }
    return dash;
}

// Marking.
inline void ReferenceMarkDialogue(Lines& lines, DashChar dash)
{
    bool dialogueSeen = false;
    for (std::string& line : lines) {
        if (line.empty())
            continue;
        std::size_t i = 0;
        for (; i < line.size() && !IsWord(line[i]); ++i) {
            if (line[i] != ' ') {
                line[i] = kMarker;
                dialogueSeen = true;
            }
        }
        if (i == line.size())
            dialogueSeen = true;
        if (!dash)
            continue;
        for (std::size_t k = 0; k < line.size(); ++k) {
            if (!dialogueSeen || static_cast<unsigned char>(line[k]) != *dash)
                continue;
            // afterWord - 1 is the nearest WordChars character at or before k.
            std::size_t afterWord = k + 1;
            while (afterWord > 0 && !IsWord(line[afterWord - 1]))
                --afterWord;
            if (afterWord == 0 || afterWord - 1 == k)
                continue;
            if (IsClauseEnd(line[afterWord]))
                line[k] = kMarker;
        }
    }
}

// Collapsing the markers.
inline void ReferenceCollapseMarkers(Lines& lines)
{
    for (std::string& line : lines) {
        const std::size_t pair = line.find("%%");
        if (pair != std::string::npos)
            line.erase(pair, 1);
    }
}

// A voice tag is this head, the name with its markup characters as character references, and
// this tail.
inline constexpr std::string_view kTagHead = "<voice required=\"name = ";
inline constexpr std::string_view kTagTail = "\">";

inline std::string ReferenceTagName(std::string_view name)
{
    static constexpr std::pair<char, std::string_view> kReferences[] = {
        {'"', "&quot;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'&', "&amp;"}};
    std::string written;
    for (const char c : name) {
        const auto* reference = std::find_if(std::begin(kReferences), std::end(kReferences),
                                             [c](const auto& entry) { return entry.first == c; });
        if (reference == std::end(kReferences))
            written += c;
        else
            written += reference->second;
    }
    return written;
}

inline std::string ReferenceVoiceTag(std::string_view name)
{
    return std::string(kTagHead).append(ReferenceTagName(name)).append(kTagTail);
}

// Tagging one line. `inTag` gets, for each byte of the result, whether it belongs to a tag
// that was put in.
inline std::string ReferenceTagLine(std::string_view line, std::string_view author,
                                    std::string_view speech, std::vector<bool>& inTag)
{
    std::string out;
    inTag.clear();
    const auto appendTag = [&](std::string_view name) {
        const std::string tag = ReferenceVoiceTag(name);
        out += tag;
        inTag.insert(inTag.end(), tag.size(), true);
    };
    bool speechNext = true;
    bool emDash = false;
    for (char c : line) {
        if (c == kMarker) {
            appendTag(speechNext ? speech : author);
            speechNext = !speechNext;
            c = kEmDash;
        }
        emDash = emDash || c == kEmDash;
        out += c;
        inTag.push_back(false);
    }
    if (emDash)
        appendTag(author);
    return out;
}

} // namespace sermora::reference
