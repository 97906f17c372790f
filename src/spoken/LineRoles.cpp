#include "spoken/LineRoles.h"

#include "document/CodePage.h"

#include <algorithm>
#include <string>
#include <vector>

namespace sermora {

namespace {

// A heading line is short: past this it is a sentence that happens to start with the word.
constexpr std::size_t kMaxHeadingBytes = 80;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\xA0'; }

// The words that open a chapter's heading, in the program's code page.
const std::vector<std::string>& HeadingWords()
{
    static const std::vector<std::string> words = [] {
        std::vector<std::string> list;
        for (const char* word : {"Глава", "ГЛАВА", "Часть", "ЧАСТЬ", "Пролог", "ПРОЛОГ", "Эпилог", "ЭПИЛОГ"})
            list.push_back(Utf8ToProgramCodePage(word));
        return list;
    }();
    return words;
}

bool IsRomanNumeral(std::string_view word)
{
    return !word.empty() && word.size() <= 8 && std::ranges::all_of(word, [](char c) {
        return c == 'I' || c == 'V' || c == 'X' || c == 'L' || c == 'C';
    });
}

bool IsNumber(std::string_view word)
{
    return !word.empty() && (IsRomanNumeral(word) || std::ranges::all_of(word, [](char c) {
        return c >= '0' && c <= '9';
    }));
}

// The word at the start of `text`, without the punctuation that may close a number ("IV.").
std::string_view FirstWord(std::string_view text)
{
    const std::size_t end = std::min(text.find(' '), text.size());
    std::string_view word = text.substr(0, end);
    while (!word.empty() && (word.back() == '.' || word.back() == ':'))
        word.remove_suffix(1);
    return word;
}

bool EndsSentence(std::string_view text)
{
    return !text.empty() && (text.back() == '.' || text.back() == ',' || text.back() == '!' || text.back() == '?'
                             || text.back() == ';');
}

// "Глава 3", "Часть первая", "Пролог": the word, then a number or a title that is no sentence.
bool IsWordHeading(std::string_view line)
{
    for (const std::string& word : HeadingWords()) {
        if (!line.starts_with(word))
            continue;
        const std::string_view rest = line.substr(word.size());
        if (rest.empty())
            return true;
        if (!IsBlank(rest.front()) && rest.front() != '.')
            continue;
        const std::string_view after = Trimmed(rest.substr(1));
        return after.empty() || IsNumber(FirstWord(after)) || !EndsSentence(after);
    }
    return false;
}

bool IsAsteriskGroup(std::string_view line)
{
    return !line.empty() && std::ranges::all_of(line, [](char c) { return c == '*' || IsBlank(c); });
}

} // namespace

std::string_view Trimmed(std::string_view line)
{
    while (!line.empty() && IsBlank(line.front()))
        line.remove_prefix(1);
    while (!line.empty() && IsBlank(line.back()))
        line.remove_suffix(1);
    return line;
}

LineRole PlainLineRole(std::string_view line)
{
    const std::string_view trimmed = Trimmed(line);
    if (trimmed.empty())
        return LineRole::Blank;
    if (trimmed.size() > kMaxHeadingBytes)
        return LineRole::Text;
    if (IsAsteriskGroup(trimmed))
        return LineRole::SceneBreak;
    const std::string_view numeral = trimmed.back() == '.' ? trimmed.substr(0, trimmed.size() - 1) : trimmed;
    if (IsRomanNumeral(numeral) || IsWordHeading(trimmed))
        return LineRole::Heading;
    return LineRole::Text;
}

LineRole LineRoleOf(const DecodedText& text, TStringList::Index i)
{
    if (text.kinds.empty())
        return PlainLineRole(text.lines[i]);
    if (Trimmed(text.lines[i]).empty())
        return LineRole::Blank;
    return text.kinds[static_cast<std::size_t>(i)] == LineKind::Heading ? LineRole::Heading : LineRole::Text;
}

} // namespace sermora
