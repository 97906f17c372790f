#include "books/BookParagraphs.h"

#include "document/Utf8.h"

#include <cstring>
#include <memory>

namespace sermora {

void BookLines::AppendText(std::string_view utf8)
{
    // A parser mending a malformed document may pass on bytes that are no UTF-8: each becomes
    // U+FFFD, the replacement character.
    for (std::size_t invalid; (invalid = FindInvalidUtf8(utf8)) != std::string_view::npos;) {
        AppendValidText(utf8.substr(0, invalid));
        AppendValidText("\xEF\xBF\xBD");
        utf8.remove_prefix(invalid + 1);
    }
    AppendValidText(utf8);
}

void BookLines::AppendValidText(std::string_view utf8)
{
    for (std::size_t at = 0; at < utf8.size();) {
        // Control characters cannot stand in a line, and line breaks would end it.
        if (static_cast<unsigned char>(utf8[at]) <= ' ') {
            blank_ = text_.size() > paragraphStart_;
            ++at;
            continue;
        }
        std::size_t end = at + 1;
        while (end < utf8.size() && static_cast<unsigned char>(utf8[end]) > ' ')
            ++end;
        if (blank_)
            text_ += ' ';
        blank_ = false;
        text_.append(utf8, at, end - at);
        at = end;
    }
}

void BookLines::AppendBreak()
{
    blank_ = text_.size() > paragraphStart_;
}

void BookLines::EndParagraph(LineKind kind)
{
    blank_ = false;
    if (text_.size() == paragraphStart_)
        return;
    text_ += '\n';
    kinds_.push_back(kind);
    paragraphStart_ = text_.size();
    filledLines_ = kinds_.size();
    filledBytes_ = text_.size();
}

void BookLines::AddEmptyLine(LineKind kind)
{
    EndParagraph(kind);
    if (kinds_.empty())
        return;
    text_ += '\n';
    kinds_.push_back(kind);
    paragraphStart_ = text_.size();
}

DecodedText BookLines::TakeText()
{
    EndParagraph(LineKind::Paragraph);
    kinds_.resize(filledLines_);
    FileContent content{std::make_unique_for_overwrite<char[]>(filledBytes_ + 1), filledBytes_};
    std::memcpy(content.data.get(), text_.data(), filledBytes_);
    std::string().swap(text_);
    DecodedText text = DecodeText(std::move(content), TextEncoding::Utf8);
    // A paragraph that opens with U+FEFF is no file's byte-order mark.
    text.byteOrderMark = false;
    text.kinds = std::move(kinds_);
    return text;
}

LineKind ParagraphReader::KindNow() const
{
    return open_.empty() ? LineKind::Paragraph : open_.back().kind.value_or(LineKind::Paragraph);
}

void ParagraphReader::StartElement(std::string_view name, const MarkupAttributes& attributes)
{
    if (skipped_ > 0) {
        ++skipped_;
        return;
    }
    const ElementRole role = rules_(name, attributes);
    switch (role.flow) {
    case ElementFlow::Skipped:
        skipped_ = 1;
        return;
    case ElementFlow::Block:
        lines_.EndParagraph(KindNow());
        break;
    case ElementFlow::Break:
        lines_.AppendBreak();
        break;
    case ElementFlow::EmptyLine:
    case ElementFlow::Inline:
        break;
    }
    // The outermost kind holds for all inside it.
    const std::optional<LineKind> outer = open_.empty() ? std::nullopt : open_.back().kind;
    open_.push_back({role.flow, outer ? outer : role.kind});
    if (role.flow == ElementFlow::EmptyLine)
        lines_.AddEmptyLine(KindNow());
}

void ParagraphReader::EndElement(std::string_view)
{
    if (skipped_ > 0) {
        --skipped_;
        return;
    }
    if (open_.empty())
        return;
    if (open_.back().flow == ElementFlow::Block)
        lines_.EndParagraph(KindNow());
    open_.pop_back();
}

void ParagraphReader::Text(std::string_view utf8)
{
    if (skipped_ == 0)
        lines_.AppendText(utf8);
}

void ParagraphReader::Finish()
{
    lines_.EndParagraph(KindNow());
    open_.clear();
}

} // namespace sermora
