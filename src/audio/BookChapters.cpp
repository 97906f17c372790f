#include "audio/BookChapters.h"

#include "document/CodePage.h"
#include "document/TextEncoder.h"
#include "spoken/LineRoles.h"

#include <algorithm>
#include <set>

namespace sermora {

namespace {

// Lines before the first heading that are at most this many, none longer than a heading may be,
// are the book's title page rather than a chapter.
constexpr int kTitlePageLines = 6;
constexpr std::size_t kTitlePageLineBytes = 80;

// A byte of the program's code page (Windows-1251) in lower case, "ё" as "е".
char Folded(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0xA8 || byte == 0xB8)
        return '\xE5';
    if (byte >= 0xC0 && byte <= 0xDF)
        return static_cast<char>(byte + 0x20);
    if (c >= 'A' && c <= 'Z')
        return static_cast<char>(c - 'A' + 'a');
    return c;
}

bool IsWordByte(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0xC0 || byte == 0xA8 || byte == 0xB8 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')
           || (c >= 'A' && c <= 'Z');
}

// The words of a line in the program's code page, folded.
std::vector<std::string> WordsOf(std::string_view line)
{
    std::vector<std::string> words;
    std::string word;
    for (const char c : line) {
        if (IsWordByte(c)) {
            word += Folded(c);
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            word.clear();
        }
    }
    if (!word.empty())
        words.push_back(std::move(word));
    return words;
}

// Tells the headings that only repeat the book's title and author.
class TitleWords {
public:
    explicit TitleWords(const BookInfo& book)
    {
        for (const std::string& field : {book.title, book.author})
            for (std::string& word : WordsOf(Utf8ToProgramCodePage(field)))
                words_.insert(std::move(word));
    }

    bool SaysOnlyTheTitle(std::string_view line) const
    {
        const std::vector<std::string> words = WordsOf(line);
        return !words.empty() && std::ranges::all_of(words, [&](const std::string& w) { return words_.contains(w); });
    }

private:
    std::set<std::string> words_;
};

// A heading of asterisks alone is a scene break, whatever the markup calls it.
LineRole ChapterRoleOf(const DecodedText& text, TStringList::Index i)
{
    const LineRole role = LineRoleOf(text, i);
    if (role == LineRole::Heading && PlainLineRole(text.lines[i]) == LineRole::SceneBreak)
        return LineRole::SceneBreak;
    return role;
}

// A chapter while its lines are gathered.
struct OpenChapter {
    TStringList::Index first = 0;
    std::string title;     // its own headings
    std::string bookTitle; // the book's title lines among its headings
    bool hasText = false;
    int textLines = 0;
    std::size_t longestText = 0;

    bool IsTitlePage() const
    {
        return title.empty() && textLines <= kTitlePageLines && longestText <= kTitlePageLineBytes;
    }
};

// Gathers the chapters while the lines are walked in order, each line's role told.
class ChapterList {
public:
    ChapterList(const DecodedText& text, const BookInfo& book)
        : text_(text), titleWords_(book), cursor_(text.foreign), utf8_(TextEncoding::Utf8)
    {
    }

    void Take(TStringList::Index i, LineRole role)
    {
        if (role == LineRole::Heading && !inHeadings_) {
            Close(i);
            inHeadings_ = true;
        } else if (role == LineRole::Text || role == LineRole::SceneBreak) {
            inHeadings_ = false;
            open_.hasText = true;
            if (role == LineRole::Text) {
                ++open_.textLines;
                open_.longestText = std::max(open_.longestText, Trimmed(text_.lines[i]).size());
            }
        }
        if (role == LineRole::Heading) {
            // The book's title lines are the headings it opens with, before any text.
            const bool bookTitle = chapters_.empty() && !open_.hasText && titleWords_.SaysOnlyTheTitle(text_.lines[i]);
            AddTo(bookTitle ? open_.bookTitle : open_.title, i);
        }
    }

    std::vector<Chapter> Finish(TStringList::Index count)
    {
        Close(count);
        if (chapters_.empty())
            chapters_.push_back({0, count, {}});
        if (chapters_.size() > 1 && frontIsTitlePage_) {
            chapters_[1].first = chapters_[0].first;
            chapters_.erase(chapters_.begin());
        }
        return std::move(chapters_);
    }

private:
    // Ends the chapter open before line `end`. Blank lines before the first heading join it.
    void Close(TStringList::Index end)
    {
        const bool named = !open_.title.empty() || !open_.bookTitle.empty();
        if (end > open_.first && (open_.hasText || !chapters_.empty() || named)) {
            if (chapters_.empty())
                frontIsTitlePage_ = open_.IsTitlePage();
            std::string& title = open_.title.empty() ? open_.bookTitle : open_.title;
            chapters_.push_back({open_.first, end, std::move(title)});
        } else if (end > open_.first) {
            return; // only blank lines: the next chapter starts where they did
        }
        open_ = {};
        open_.first = end;
    }

    void AddTo(std::string& title, TStringList::Index i)
    {
        if (!title.empty())
            title += ". ";
        cursor_.StartLine(i);
        std::string line;
        utf8_.Append(Trimmed(text_.lines[i]), cursor_, line);
        title += line;
    }

    const DecodedText& text_;
    TitleWords titleWords_;
    ForeignCursor cursor_;
    TextEncoder utf8_;
    std::vector<Chapter> chapters_;
    OpenChapter open_;
    bool inHeadings_ = false;
    bool frontIsTitlePage_ = false;
};

} // namespace

std::vector<Chapter> FindChapters(const DecodedText& text, const BookInfo& book)
{
    ChapterList list(text, book);
    for (TStringList::Index i = 0; i < text.lines.Count(); ++i)
        list.Take(i, ChapterRoleOf(text, i));
    return list.Finish(text.lines.Count());
}

} // namespace sermora
