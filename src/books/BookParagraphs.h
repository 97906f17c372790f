#pragma once

#include "books/MarkupStream.h"
#include "document/DecodedText.h"
#include "document/LineKind.h"
#include "document/ProgramText.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sermora {

// The lines of a book as its readers find them: one a paragraph, in UTF-8, each with its kind.
// Runs of blanks and line breaks in the markup become one space; a paragraph is trimmed.
class BookLines {
public:
    // Room for `expectedBytes` of text is made at once, so that a long book is not copied as it
    // grows; pages left unused take no memory.
    explicit BookLines(std::size_t expectedBytes = 0) : text_(expectedBytes) {}

    void AppendText(std::string_view utf8);
    // A line break inside a paragraph, which reads as a blank.
    void AppendBreak();
    // Ends the paragraph being collected, when it holds any text, as a line of `kind`.
    void EndParagraph(LineKind kind);
    // An empty line of `kind`; the ones before the first line and after the last are dropped.
    void AddEmptyLine(LineKind kind);

    std::size_t Count() const { return kinds_.size(); }

    // The lines as a document in the program's code page, read from UTF-8.
    DecodedText TakeText();

private:
    // The lines so far, each ended by a line feed, and the paragraph being built, read into the
    // program's code page as they come.
    ProgramText text_;
    std::size_t paragraphStart_ = 0;
    bool blank_ = false; // a blank is due before the next text of the paragraph
    std::vector<LineKind> kinds_;
    std::size_t filledLines_ = 0;   // lines up to the last one that holds text
    std::size_t filledBytes_ = 0;   // and their bytes
};

// How the text inside an element flows into lines.
enum class ElementFlow {
    Inline,    // part of the paragraph around it
    Block,     // a paragraph of its own, or a frame of paragraphs
    Skipped,   // not read, nor anything inside it
    EmptyLine, // an empty line
    Break,     // a line break inside the paragraph
};

struct ElementRole {
    ElementFlow flow = ElementFlow::Inline;
    // The kind of the lines inside, unless an element around it gives one: an epigraph's verse is
    // an epigraph, a poem's title verse.
    std::optional<LineKind> kind;
};

// The role of an element by its name and attributes, as a format's rules give it.
using ElementRules = std::function<ElementRole(std::string_view name, const MarkupAttributes& attributes)>;

// Turns a document's stream of elements and text into the lines of `lines` by `rules`.
class ParagraphReader final : public MarkupHandler {
public:
    ParagraphReader(BookLines& lines, ElementRules rules) : lines_(lines), rules_(std::move(rules)) {}

    void StartElement(std::string_view name, const MarkupAttributes& attributes) override;
    void EndElement(std::string_view name) override;
    void Text(std::string_view utf8) override;

    // Ends the paragraph that a document cut short left open.
    void Finish();

private:
    struct Open {
        ElementFlow flow;
        std::optional<LineKind> kind;
    };

    LineKind KindNow() const;

    BookLines& lines_;
    ElementRules rules_;
    std::vector<Open> open_;
    int skipped_ = 0; // depth inside a skipped element
};

} // namespace sermora
