/*
 * Builds a book's lines as markup is streamed. BookLines keeps the text in a ProgramText: blanks
 * and controls fold into one pending space, EndParagraph closes a paragraph that holds text with a
 * line feed and records its kind, and TakeText cuts the empty lines that trail the last text.
 * ParagraphReader is the handler that drives it: it asks the rules for each element's role, keeps
 * a stack of open elements with their inherited kind, and counts depth inside skipped elements so
 * nothing within them reaches the lines. Finish must follow the stream to close the last
 * paragraph.
 */
#include "books/BookParagraphs.h"

#include "document/Utf8.h"

#include <algorithm>

namespace sermora {

void BookLines::AppendText(std::string_view utf8)
{
    for (std::size_t at = 0; at < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[at]);
        // Control characters cannot stand in a line, and line breaks would end it.
        if (byte <= ' ') {
            // A blank is due only when the paragraph already holds text, so leading blanks are
            // dropped.
            blank_ = text_.Size() > paragraphStart_;
            ++at;
            continue;
        }
        if (blank_)
            text_.AppendAscii(' ');
        blank_ = false;
        if (byte < 0x80) {
            text_.AppendAscii(utf8[at++]);
            continue;
        }
        // A parser mending a malformed document may pass on bytes that are no UTF-8: each
        // becomes U+FFFD, the replacement character.
        const Utf8Char c = NextUtf8Char(utf8, at);
        text_.AppendChar(c.length == 0 ? 0xFFFD : c.code);
        // A length of 0 means an invalid byte; stepping at least one byte keeps the loop from
        // stalling on it.
        at += std::max<std::size_t>(c.length, 1);
    }
}

void BookLines::AppendBreak()
{
    blank_ = text_.Size() > paragraphStart_;
}

void BookLines::EndParagraph(LineKind kind)
{
    blank_ = false;
    if (text_.Size() == paragraphStart_)
        return;
    text_.AppendAscii('\n');
    kinds_.push_back(kind);
    paragraphStart_ = text_.Size();
    // Only lines with text move these marks, so empty lines added after the last paragraph fall
    // outside them.
    filledLines_ = kinds_.size();
    filledBytes_ = text_.Size();
}

void BookLines::AddEmptyLine(LineKind kind)
{
    EndParagraph(kind);
    // With no line yet, the empty line would come before the first one and is left out.
    if (kinds_.empty())
        return;
    text_.AppendAscii('\n');
    kinds_.push_back(kind);
    paragraphStart_ = text_.Size();
}

DecodedText BookLines::TakeText()
{
    EndParagraph(LineKind::Paragraph);
    // Three text lines then two empty ones give five kinds with filledLines_ 3; both the kinds and
    // the bytes are cut back to the three.
    kinds_.resize(filledLines_);
    // U+FEFF at the start of the book goes, as a text file's byte-order mark does.
    if (text_.DropLeading(0xFEFF))
        --filledBytes_;
    DecodedText text = std::move(text_).Take(filledBytes_);
    text.encoding = TextEncoding::Utf8;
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
        // Only the depth is counted here; EndElement counts it back down, so reading resumes after
        // the skipped element's own end tag.
        ++skipped_;
        return;
    }
    const ElementRole role = rules_(name, attributes);
    switch (role.flow) {
    case ElementFlow::Skipped:
        skipped_ = 1;
        return;
    case ElementFlow::Block:
        // The paragraph before a block ends with the kind of the elements around it, as the block
        // is not yet pushed.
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
    // An epigraph holding verse keeps Epigraph: the outer kind wins over the element's own.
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
    // An end tag with nothing open is ignored.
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
