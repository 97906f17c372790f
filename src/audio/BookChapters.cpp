#include "audio/BookChapters.h"

#include "document/CodePage.h"
#include "document/TextEncoder.h"

#include <algorithm>
#include <array>

namespace sermora {

namespace {

// A heading line is short: past this it is a sentence that happens to start with the word.
constexpr std::size_t kMaxHeadingBytes = 80;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\xA0'; }

std::string_view Trimmed(std::string_view line)
{
    while (!line.empty() && IsBlank(line.front()))
        line.remove_prefix(1);
    while (!line.empty() && IsBlank(line.back()))
        line.remove_suffix(1);
    return line;
}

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

enum class LineRole { Text, Blank, Heading, Break };

LineRole PlainLineRole(std::string_view line)
{
    const std::string_view trimmed = Trimmed(line);
    if (trimmed.empty())
        return LineRole::Blank;
    if (trimmed.size() > kMaxHeadingBytes)
        return LineRole::Text;
    if (IsAsteriskGroup(trimmed))
        return LineRole::Break;
    const std::string_view numeral = trimmed.back() == '.' ? trimmed.substr(0, trimmed.size() - 1) : trimmed;
    if (IsRomanNumeral(numeral) || IsWordHeading(trimmed))
        return LineRole::Heading;
    return LineRole::Text;
}

LineRole RoleOf(const DecodedText& text, TStringList::Index i)
{
    if (text.kinds.empty())
        return PlainLineRole(text.lines[i]);
    if (Trimmed(text.lines[i]).empty())
        return LineRole::Blank;
    return text.kinds[static_cast<std::size_t>(i)] == LineKind::Heading ? LineRole::Heading : LineRole::Text;
}

// Gathers the chapters while the lines are walked in order, each line's role told.
class ChapterList {
public:
    explicit ChapterList(const DecodedText& text) : text_(text), cursor_(text.foreign), utf8_(TextEncoding::Utf8) {}

    void Take(TStringList::Index i, LineRole role)
    {
        const bool opensChapter = role == LineRole::Heading || role == LineRole::Break;
        if (opensChapter && !inHeadings_) {
            Close(i);
            inHeadings_ = true;
        } else if (role == LineRole::Text) {
            inHeadings_ = false;
            hasText_ = true;
        }
        if (role == LineRole::Heading && inHeadings_)
            AddToTitle(i);
    }

    std::vector<Chapter> Finish(TStringList::Index count)
    {
        Close(count);
        if (chapters_.empty())
            chapters_.push_back({0, count, {}});
        return std::move(chapters_);
    }

private:
    // Ends the chapter open before line `end`. Blank lines before the first heading join it.
    void Close(TStringList::Index end)
    {
        if (end > start_ && (hasText_ || !chapters_.empty() || !title_.empty()))
            chapters_.push_back({start_, end, std::move(title_)});
        else if (end > start_)
            return; // only blank lines: the next chapter starts where they did
        start_ = end;
        title_.clear();
        hasText_ = false;
    }

    void AddToTitle(TStringList::Index i)
    {
        if (!title_.empty())
            title_ += ". ";
        cursor_.StartLine(i);
        std::string line;
        utf8_.Append(Trimmed(text_.lines[i]), cursor_, line);
        title_ += line;
    }

    const DecodedText& text_;
    ForeignCursor cursor_;
    TextEncoder utf8_;
    std::vector<Chapter> chapters_;
    TStringList::Index start_ = 0;
    std::string title_;
    bool inHeadings_ = false;
    bool hasText_ = false;
};

} // namespace

std::vector<Chapter> FindChapters(const DecodedText& text)
{
    ChapterList list(text);
    for (TStringList::Index i = 0; i < text.lines.Count(); ++i)
        list.Take(i, RoleOf(text, i));
    return list.Finish(text.lines.Count());
}

} // namespace sermora
