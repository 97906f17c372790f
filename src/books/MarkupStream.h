#pragma once

#include "books/BookLimits.h"

#include <cstddef>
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
};

// What libxml2 reported while it read a document, which it read on past where it could.
struct MarkupReport {
    std::vector<std::string> problems; // the first few, each "line N: message"
    std::size_t problemCount = 0;
    std::string declaredEncoding; // of an XML declaration; empty when none was declared
};

// Streams an XML document in any encoding it declares, recovering from malformed markup. Nothing is
// fetched and no document type definition is loaded; a document that declares entities of its
// own is refused (EBookContentError) before any could be expanded, and so is one nested deeper
// than the limits allow. libxml2 prints nothing: its reports end up in the returned report.
MarkupReport StreamXml(std::string_view bytes, MarkupHandler& handler, const BookLimits& limits);

// The name of the root element of an XML document, read up to it and no further; empty when
// there is none. The encoding the document declares is not needed for it, and not looked up: the
// markup before the root element is ASCII.
std::string XmlRootElement(std::string_view bytes, const BookLimits& limits);

// Streams an HTML or sloppy XHTML document with libxml2's HTML parser, which knows HTML's named
// entities (&nbsp;) and mends unclosed elements. Bytes are UTF-8 unless a byte-order mark or a
// <meta> charset says otherwise. Nesting is bounded as in StreamXml.
MarkupReport StreamHtml(std::string_view bytes, MarkupHandler& handler, const BookLimits& limits);

// The report's problems as warnings, each after `where` (a file name, or empty), with a last
// one that counts those left out.
std::vector<std::string> ProblemWarnings(const MarkupReport& report, std::string_view where);

} // namespace sermora
