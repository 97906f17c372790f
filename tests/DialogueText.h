#pragma once

// Lets the dialogue tests be written as readable Russian text: cases are UTF-8 literals, the passes
// see their Windows-1251 bytes, and results are turned back into UTF-8 so that a failure prints
// readable lines.

#include "dialogue/VoiceTags.h"
#include "document/CodePage.h"
#include "document/TStringList.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sermora::test {

inline TStringList ToDocument(const std::vector<std::string>& utf8Lines)
{
    TStringList lines;
    for (const std::string& line : utf8Lines)
        lines.Add(Utf8ToProgramCodePage(line));
    return lines;
}

inline std::vector<std::string> ToUtf8Lines(const TStringList& lines)
{
    std::vector<std::string> result;
    for (TStringList::Index i = 0; i < lines.Count(); ++i)
        result.push_back(ProgramCodePageToUtf8(lines[i]));
    return result;
}

// The names the tag tests use; kept apart from any word of the case texts.
inline constexpr std::string_view kSpeechVoice = "Ирина";
inline constexpr std::string_view kAuthorVoice = "Борис";

// `text` with each {S} and {A} replaced by the voice tag of kSpeechVoice and kAuthorVoice.
inline std::string ExpandTags(std::string text)
{
    for (const auto& [placeholder, name] : {std::pair{"{S}", kSpeechVoice}, std::pair{"{A}", kAuthorVoice}}) {
        const std::string tag = VoiceTag(name);
        for (std::size_t at = text.find(placeholder); at != std::string::npos;
             at = text.find(placeholder, at + tag.size()))
            text.replace(at, 3, tag);
    }
    return text;
}

inline std::vector<std::string> ExpandTags(std::vector<std::string> lines)
{
    for (std::string& line : lines)
        line = ExpandTags(std::move(line));
    return lines;
}

// A table row's name for GoogleTest.
template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

} // namespace sermora::test
