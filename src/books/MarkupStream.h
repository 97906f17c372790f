#pragma once

#include "books/BookLimits.h"
#include "document/TextEncoding.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sermora {

// An element's attributes, valid while its StartElement runs: in XML by their local names, in
// HTML by their names as written ("epub:type"), as the HTML parser knows no namespaces.
class MarkupAttributes {
public:
    void Add(std::string_view name, std::string_view value) { items_.emplace_back(name, value); }
    // The value of the attribute `name`; empty when it has none.
    std::string_view Value(std::string_view name) const;

private:
    std::vector<std::pair<std::string_view, std::string_view>> items_;
};

class MarkupParse;

// Takes a document's elements and text in document order, as libxml2's streaming parsers find
// them; nothing of the document is kept as a tree. Element names are local names in XML and
// lower-case names in HTML. A handler may throw: the parse stops and the exception comes out of
// StreamXml or StreamHtml.
class MarkupHandler {
public:
    virtual ~MarkupHandler() = default;
    virtual void StartElement(std::string_view name, const MarkupAttributes& attributes) = 0;
    virtual void EndElement(std::string_view name) = 0;
    // UTF-8 text, in as many pieces as the parser hands over.
    virtual void Text(std::string_view utf8) = 0;
    // False stops the parse once the handler has seen what it needed.
    virtual bool WantsMore() const { return true; }

protected:
    // How many of the document's bytes the parser has read, up to the event being handled.
    std::size_t BytesRead() const;

private:
    friend class MarkupParse;
    const MarkupParse* parse_ = nullptr; // the parse that hands the events over
};

// Where and why libxml2 stopped reading a document before its elements ended.
struct MarkupStop {
    enum class Cause {
        Nul,           // a NUL byte, which no XML document may hold
        EndOfFile,     // the file ends: it is cut short
        LongMarkup,    // a piece of markup, such as a CDATA section, longer than libxml2 reads
        InvalidByte,   // a byte that is no character of the encoding read (`detail`)
        Error,         // libxml2's report (`detail`)
    };
    Cause cause = Cause::Error;
    std::size_t offset = 0; // in the document's bytes
    int line = 0;
    std::string detail;
};

// "a NUL at line 40", "markup longer than 10 MB at line 6": what ended the reading, where.
std::string StopCauseText(const MarkupStop& stop);

// "a NUL at line 40 ends the reading", or for a file cut short "the file ends at line 54
// before its elements do: it is cut short".
std::string StopText(const MarkupStop& stop);

// What libxml2 reported while it read a document, which it read on past where it could.
struct MarkupReport {
    std::vector<std::string> problems; // the first few, each "line N: message"
    std::size_t problemCount = 0;
    // The encoding an XML declaration (or, in HTML, a <meta> charset) names; empty when none.
    std::string declaredEncoding;
    // The encoding the document was read in instead, as its bytes showed the declared one wrong.
    std::optional<TextEncoding> realEncoding;
    // Where the reading stopped before the document's elements ended; the problems libxml2
    // reported there are not among the problems.
    std::optional<MarkupStop> stop;
};

// Streams an XML document, recovering from malformed markup. It is read in the encoding it
// declares, or in the one its bytes show when they do not fit that one (RealEncoding). Nothing is
// fetched and no document type definition is loaded; a document that declares entities of its
// own is refused (EBookContentError) before any could be expanded, and so is one nested deeper or
// with more attributes on one element than the limits allow, the attributes counted before
// libxml2 sees them. libxml2 prints nothing: its reports end up in the returned report.
MarkupReport StreamXml(std::string_view bytes, MarkupHandler& handler, const BookLimits& limits);

// The name of the root element of an XML document, read up to it and no further; empty when
// there is none. The encoding the document declares is not needed for it, and not looked up: the
// markup before the root element is ASCII.
std::string XmlRootElement(std::string_view bytes, const BookLimits& limits);

// Streams an HTML or sloppy XHTML document with libxml2's HTML parser, which knows HTML's named
// entities (&nbsp;) and mends unclosed elements. Bytes are UTF-8 unless a byte-order mark, an XML
// declaration or a <meta> charset says otherwise, and read in the encoding they show when they do
// not fit the one said. Nesting and attributes are bounded as in StreamXml.
MarkupReport StreamHtml(std::string_view bytes, MarkupHandler& handler, const BookLimits& limits);

// What the report tells of the encoding read, when it is not the one declared: "the book declares
// UTF-8 but is Windows-1251; read as Windows-1251", of `where` (a file name, or empty for the
// book).
std::optional<std::string> EncodingWarning(const MarkupReport& report, std::string_view where);

// The report's warnings: of the encoding, then the problems, each after `where` (a file name, or
// empty), with one that counts those left out, and last where the reading stopped.
std::vector<std::string> ProblemWarnings(const MarkupReport& report, std::string_view where);

} // namespace sermora
