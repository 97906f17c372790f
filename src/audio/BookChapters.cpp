#include "audio/BookChapters.h"

#include "document/TextEncoder.h"
#include "spoken/LineRoles.h"

namespace sermora {

namespace {

// Gathers the chapters while the lines are walked in order, each line's role told.
class ChapterList {
public:
    explicit ChapterList(const DecodedText& text) : text_(text), cursor_(text.foreign), utf8_(TextEncoding::Utf8) {}

    void Take(TStringList::Index i, LineRole role)
    {
        const bool opensChapter = role == LineRole::Heading || role == LineRole::SceneBreak;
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
        list.Take(i, LineRoleOf(text, i));
    return list.Finish(text.lines.Count());
}

} // namespace sermora
