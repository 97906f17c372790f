#include "books/MarkupStream.h"

#include "books/BookErrors.h"
#include "document/ErrorMessage.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <climits>
#include <exception>
#include <memory>

namespace sermora {

namespace {

constexpr std::size_t kChunkSize = 64 * 1024;
constexpr std::size_t kKeptProblems = 10;

std::string_view View(const xmlChar* text)
{
    return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

// One parse: the handler, the nesting it has reached, and the first failure, which stops the
// parser; C code must never be unwound by an exception.
struct Stream {
    Stream(MarkupHandler& events, const BookLimits& bounds) : handler(events), limits(bounds) {}

    MarkupHandler& handler;
    const BookLimits& limits;
    xmlParserCtxtPtr context = nullptr;
    int depth = 0;
    std::exception_ptr failure;
    MarkupReport report;

    template <typename Step>
    void Run(Step&& step)
    {
        if (failure)
            return;
        try {
            step();
        } catch (...) {
            failure = std::current_exception();
        }
        if ((failure || !handler.WantsMore()) && context)
            xmlStopParser(context);
    }

    void Start(std::string_view name, const MarkupAttributes& attributes)
    {
        Run([&] {
            if (++depth > limits.maxDepth)
                throw EBookContentError("its elements are nested more than " + std::to_string(limits.maxDepth)
                                        + " deep");
            handler.StartElement(name, attributes);
        });
    }

    void End(std::string_view name)
    {
        Run([&] {
            --depth;
            handler.EndElement(name);
        });
    }
};

Stream& StreamOf(void* data)
{
    return *static_cast<Stream*>(data);
}

void OnText(void* data, const xmlChar* text, int length)
{
    Stream& stream = StreamOf(data);
    stream.Run([&] {
        stream.handler.Text({reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)});
    });
}

void OnStartElementNs(void* data, const xmlChar* localName, const xmlChar*, const xmlChar*, int, const xmlChar**,
                      int attributeCount, int, const xmlChar** attributes)
{
    MarkupAttributes named;
    // Five pointers an attribute: local name, prefix, namespace, value and the value's end.
    for (int i = 0; i < attributeCount; ++i) {
        const xmlChar** attribute = attributes + 5 * i;
        named.Add(View(attribute[0]), {reinterpret_cast<const char*>(attribute[3]),
                                       static_cast<std::size_t>(attribute[4] - attribute[3])});
    }
    StreamOf(data).Start(View(localName), named);
}

void OnEndElementNs(void* data, const xmlChar* localName, const xmlChar*, const xmlChar*)
{
    StreamOf(data).End(View(localName));
}

void OnHtmlStartElement(void* data, const xmlChar* name, const xmlChar** attributes)
{
    MarkupAttributes named;
    for (const xmlChar** attribute = attributes; attribute && attribute[0]; attribute += 2)
        named.Add(View(attribute[0]), View(attribute[1]));
    StreamOf(data).Start(View(name), named);
}

void OnHtmlEndElement(void* data, const xmlChar* name)
{
    StreamOf(data).End(View(name));
}

// Entities are refused where they are declared: no reference to one, an external one or one of a
// billion nested laughs, is ever expanded.
void OnEntityDecl(void* data, const xmlChar* name, int, const xmlChar*, const xmlChar*, xmlChar*)
{
    StreamOf(data).Run([&] {
        throw EBookContentError("it declares the entity \"" + std::string(View(name))
                                + "\"; a book's own entities are not read");
    });
}

void OnUnparsedEntityDecl(void* data, const xmlChar* name, const xmlChar* publicId, const xmlChar* systemId,
                          const xmlChar*)
{
    OnEntityDecl(data, name, 0, publicId, systemId, nullptr);
}

void OnError(void* data, xmlErrorPtr error)
{
    MarkupReport& report = StreamOf(data).report;
    ++report.problemCount;
    if (report.problems.size() < kKeptProblems)
        report.problems.push_back("line " + std::to_string(error->line) + ": " + TrimSystemText(error->message ? error->message : ""));
}

void IgnoreGenericError(void*, const char*, ...) {}

// The events of a parse go to `stream`, and every report libxml2 makes on this thread meanwhile
// goes to its report instead of standard error: some, about encodings, come with no parser.
class ErrorCapture {
public:
    explicit ErrorCapture(Stream& stream)
        : structured_(xmlStructuredError), structuredContext_(xmlStructuredErrorContext), generic_(xmlGenericError),
          genericContext_(xmlGenericErrorContext)
    {
        xmlSetStructuredErrorFunc(&stream, OnError);
        xmlSetGenericErrorFunc(nullptr, IgnoreGenericError);
    }
    ~ErrorCapture()
    {
        xmlSetStructuredErrorFunc(structuredContext_, structured_);
        xmlSetGenericErrorFunc(genericContext_, generic_);
    }
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;

private:
    xmlStructuredErrorFunc structured_;
    void* structuredContext_;
    xmlGenericErrorFunc generic_;
    void* genericContext_;
};

// The events both parsers share: text, blanks between inline elements included, as they separate
// words.
xmlSAXHandler TextEvents()
{
    xmlSAXHandler events{};
    events.initialized = XML_SAX2_MAGIC;
    events.characters = OnText;
    events.ignorableWhitespace = OnText;
    events.cdataBlock = OnText;
    return events;
}

xmlSAXHandler XmlEvents()
{
    xmlSAXHandler events = TextEvents();
    events.startElementNs = OnStartElementNs;
    events.endElementNs = OnEndElementNs;
    events.entityDecl = OnEntityDecl;
    events.unparsedEntityDecl = OnUnparsedEntityDecl;
    return events;
}

xmlSAXHandler HtmlEvents()
{
    xmlSAXHandler events = TextEvents();
    events.startElement = OnHtmlStartElement;
    events.endElement = OnHtmlEndElement;
    return events;
}

using ParserContext = std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)>;

MarkupReport Finish(Stream& stream)
{
    if (stream.failure)
        std::rethrow_exception(stream.failure);
    return std::move(stream.report);
}

} // namespace

std::string_view MarkupAttributes::Value(std::string_view name) const
{
    for (const auto& [itemName, value] : items_)
        if (itemName == name)
            return value;
    return {};
}

namespace {

MarkupReport StreamXmlWith(std::string_view bytes, MarkupHandler& handler, const BookLimits& limits, int options)
{
    xmlInitParser();
    Stream stream(handler, limits);
    const ErrorCapture capture(stream);
    xmlSAXHandler events = XmlEvents();
    // The push parser takes the document a chunk at a time, so it never holds a copy of it whole.
    ParserContext context(xmlCreatePushParserCtxt(&events, &stream, nullptr, 0, nullptr), xmlFreeParserCtxt);
    if (!context)
        throw std::bad_alloc();
    stream.context = context.get();
    xmlCtxtUseOptions(context.get(), XML_PARSE_NONET | XML_PARSE_RECOVER | options);
    do {
        const std::size_t size = std::min(bytes.size(), kChunkSize);
        xmlParseChunk(context.get(), bytes.data(), static_cast<int>(size), size == bytes.size());
        bytes.remove_prefix(size);
    } while (!bytes.empty() && context->instate != XML_PARSER_EOF);
    if (context->encoding)
        stream.report.declaredEncoding = View(context->encoding);
    if (context->myDoc)
        xmlFreeDoc(context->myDoc);
    return Finish(stream);
}

// The name of the root element, and nothing more of the document.
class RootElement final : public MarkupHandler {
public:
    void StartElement(std::string_view elementName, const MarkupAttributes&) override { name = elementName; }
    void EndElement(std::string_view) override {}
    void Text(std::string_view) override {}
    bool WantsMore() const override { return name.empty(); }

    std::string name;
};

} // namespace

MarkupReport StreamXml(std::string_view bytes, MarkupHandler& handler, const BookLimits& limits)
{
    return StreamXmlWith(bytes, handler, limits, 0);
}

std::string XmlRootElement(std::string_view bytes, const BookLimits& limits)
{
    RootElement root;
    StreamXmlWith(bytes, root, limits, XML_PARSE_IGNORE_ENC);
    return root.name;
}

MarkupReport StreamHtml(std::string_view bytes, MarkupHandler& handler, const BookLimits& limits)
{
    xmlInitParser();
    if (bytes.size() > INT_MAX)
        throw EBookContentError("a document of it is larger than 2 GiB");
    Stream stream(handler, limits);
    const ErrorCapture capture(stream);
    ParserContext context(htmlCreateMemoryParserCtxt(bytes.data(), static_cast<int>(bytes.size())),
                          htmlFreeParserCtxt);
    if (!context)
        throw std::bad_alloc();
    stream.context = context.get();
    *context->sax = HtmlEvents();
    context->userData = &stream;
    htmlCtxtUseOptions(context.get(), HTML_PARSE_NONET | HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
    // Without a byte-order mark the HTML parser would take Latin-1; a <meta> charset still wins.
    const xmlCharEncoding detected =
        bytes.size() >= 4 ? xmlDetectCharEncoding(reinterpret_cast<const unsigned char*>(bytes.data()), 4)
                          : XML_CHAR_ENCODING_NONE;
    if (detected == XML_CHAR_ENCODING_NONE || detected == XML_CHAR_ENCODING_UTF8)
        xmlSwitchEncoding(context.get(), XML_CHAR_ENCODING_UTF8);
    htmlParseDocument(context.get());
    if (context->myDoc)
        xmlFreeDoc(context->myDoc);
    return Finish(stream);
}

std::vector<std::string> ProblemWarnings(const MarkupReport& report, std::string_view where)
{
    const std::string prefix = where.empty() ? std::string() : std::string(where) + ", ";
    std::vector<std::string> warnings;
    for (const std::string& problem : report.problems)
        warnings.push_back(prefix + problem);
    if (report.problemCount > report.problems.size())
        warnings.push_back(prefix + std::to_string(report.problemCount - report.problems.size())
                           + " more problems of the markup");
    return warnings;
}

} // namespace sermora
