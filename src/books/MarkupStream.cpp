#include "books/MarkupStream.h"

#include "books/AttributeBound.h"
#include "books/BookEncoding.h"
#include "books/BookErrors.h"
#include "document/EncodingDetection.h"
#include "document/ErrorMessage.h"
#include "document/Errors.h"
#include "document/Iconv.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <exception>
#include <memory>

namespace sermora {

namespace {

constexpr std::size_t kChunkSize = 64 * 1024;
constexpr std::size_t kKeptProblems = 10;
// Where an XML declaration or a <meta> charset stands: at the start of a document.
constexpr std::size_t kDeclarationBytes = 4096;
// How often one parse asks libxml2 where it stands at a report that may end the reading: with an
// encoding converted, each answer converts the rest of a chunk back.
constexpr int kStopLookups = 16;
// The file ends where the reading did, but for an incomplete character that is never read.
constexpr std::size_t kIncompleteCharacter = 4;

std::string_view View(const xmlChar* text)
{
    return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

// Whether the document ends with the end tag of its root element `root`, as one that is not cut
// short does, whatever it left open before.
bool EndsWithEndTag(std::string_view bytes, std::string_view root)
{
    const std::size_t last = bytes.find_last_not_of(" \t\r\n");
    if (last == std::string_view::npos || bytes[last] != '>')
        return false;
    const std::size_t open = bytes.rfind("</", last);
    if (open == std::string_view::npos)
        return false;
    std::string_view name = bytes.substr(open + 2, last - open - 2);
    name = name.substr(0, name.find_first_of(" \t\r\n"));
    return name == root || (name.ends_with(root) && name[name.size() - root.size() - 1] == ':');
}

// Where the bytes after `skipped` stop converting from `encoding`: libxml2 reads on to there.
std::size_t UnconvertibleOffset(std::string_view bytes, std::size_t skipped, const std::string& encoding)
{
    std::string_view rest = bytes.substr(skipped);
    try {
        Iconv toUtf8("UTF-8", encoding.c_str());
        std::array<char, 64 * 1024> scratch;
        for (;;) {
            char* out = scratch.data();
            std::size_t room = scratch.size();
            if (toUtf8.Convert(rest, out, room) != E2BIG)
                break;
        }
    } catch (const EConvertError&) {
        return bytes.size();
    }
    return bytes.size() - rest.size();
}

std::size_t LineAt(std::string_view bytes, std::size_t offset)
{
    const std::string_view before = bytes.substr(0, offset);
    return 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
}

} // namespace

// One parse: the handler, the nesting it has reached, the first failure, which stops the
// parser (C code must never be unwound by an exception), and what libxml2 reported.
class MarkupParse {
public:
    MarkupParse(MarkupHandler& handler, const BookLimits& limits) : handler_(handler), limits_(limits)
    {
        handler_.parse_ = this;
    }
    ~MarkupParse() { handler_.parse_ = nullptr; }
    MarkupParse(const MarkupParse&) = delete;
    MarkupParse& operator=(const MarkupParse&) = delete;

    // The parser, and how many bytes of the document were passed over before it got the rest.
    void SetParser(xmlParserCtxtPtr context, std::size_t skipped)
    {
        context_ = context;
        skipped_ = skipped;
    }

    template <typename Step>
    void Run(Step&& step)
    {
        if (failure_)
            return;
        try {
            step();
        } catch (...) {
            failure_ = std::current_exception();
        }
        if ((failure_ || !handler_.WantsMore()) && context_)
            xmlStopParser(context_);
    }

    void Start(std::string_view name, const MarkupAttributes& attributes)
    {
        Run([&] {
            if (++depth_ > limits_.maxDepth)
                throw EBookContentError("its elements are nested more than " + std::to_string(limits_.maxDepth)
                                        + " deep");
            if (root_.empty())
                root_ = name;
            handler_.StartElement(name, attributes);
        });
    }

    void End(std::string_view name)
    {
        Run([&] {
            --depth_;
            handler_.EndElement(name);
        });
    }

    void Text(std::string_view utf8)
    {
        Run([&] { handler_.Text(utf8); });
    }

    void Problem(const xmlError& error);

    std::size_t BytesRead() const
    {
        const long consumed = context_ ? xmlByteConsumed(context_) : -1;
        return skipped_ + (consumed > 0 ? static_cast<std::size_t>(consumed) : 0);
    }

    // The report once the parse of `bytes` in `encoding` (as iconv names it) has ended, as
    // `declared` and `real` say; raises what a handler raised.
    MarkupReport Finish(std::string_view bytes, const std::string& encoding, std::string declared,
                        std::optional<TextEncoding> real);

private:
    struct KeptProblem {
        int line;
        std::string message;
    };
    // Where the reports of a line begin among all of them.
    struct LineStart {
        int line;
        std::size_t count;
        std::string message;
    };
    // The last lines with reports are enough to find those of the line the reading stopped at.
    static constexpr std::size_t kLineStarts = 8;

    std::optional<MarkupStop> StopOf(std::string_view bytes, const std::string& encoding,
                                     std::optional<TextEncoding> real) const;
    void DropProblemsFrom(int line);

    MarkupHandler& handler_;
    const BookLimits& limits_;
    xmlParserCtxtPtr context_ = nullptr;
    std::size_t skipped_ = 0;
    int depth_ = 0;
    std::string root_; // the name of the root element
    std::exception_ptr failure_;
    std::vector<KeptProblem> problems_; // the first few
    std::size_t problemCount_ = 0;
    std::vector<LineStart> lineStarts_;
    // The last report of libxml2 that may have ended the reading: that the document ends, or an
    // error of its own; its offset and whether the document ended with elements open.
    std::optional<MarkupStop> candidate_;
    bool candidateIsEnd_ = false;
    int stopLookups_ = 0;
    bool conversionFailed_ = false;
};

std::size_t MarkupHandler::BytesRead() const
{
    return parse_ ? parse_->BytesRead() : 0;
}

void MarkupParse::Problem(const xmlError& error)
{
    // Bytes the encoding lacks end the text libxml2 converted: the reading stops where it ends,
    // which is where the stop is told.
    if ((error.domain == XML_FROM_I18N && error.code == XML_I18N_CONV_FAILED)
        || (error.domain == XML_FROM_IO && error.code == XML_IO_ENCODER)) {
        conversionFailed_ = true;
        return;
    }
    // libxml2 says "Extra content at the end of the document" as well where the document ends
    // before its elements do.
    const bool endsEarly = error.code == XML_ERR_DOCUMENT_END && depth_ > 0;
    const std::string message =
        endsEarly ? std::string("the document ends before its elements do") : TrimSystemText(error.message ? error.message : "");
    if (lineStarts_.empty() || lineStarts_.back().line != error.line) {
        if (lineStarts_.size() == kLineStarts)
            lineStarts_.erase(lineStarts_.begin());
        lineStarts_.push_back({error.line, problemCount_, message});
    }
    if ((endsEarly || error.code == XML_ERR_INTERNAL_ERROR) && stopLookups_ < kStopLookups) {
        ++stopLookups_;
        const std::size_t offset = BytesRead();
        if (!candidate_ || candidate_->offset != offset) {
            candidate_ = MarkupStop{MarkupStop::Cause::Error, offset, error.line, message};
            candidateIsEnd_ = endsEarly;
        }
    }
    ++problemCount_;
    if (problems_.size() < kKeptProblems)
        problems_.push_back({error.line, message});
}

std::optional<MarkupStop> MarkupParse::StopOf(std::string_view bytes, const std::string& encoding,
                                              std::optional<TextEncoding> real) const
{
    using Cause = MarkupStop::Cause;
    const bool wide = DetectWideEncoding(bytes).has_value();
    // libxml2 stops at the first NUL of a document of one byte a character, whatever it reports:
    // a bad attribute, an unfinished comment, or nothing.
    constexpr std::size_t kNulReportedWithin = 64;
    if (!wide) {
        const std::size_t nul = bytes.find('\0');
        if (nul != std::string_view::npos
            && (!candidate_ || (nul <= candidate_->offset && candidate_->offset - nul <= kNulReportedWithin)))
            return MarkupStop{Cause::Nul, nul, static_cast<int>(LineAt(bytes, nul)), {}};
    }
    if (conversionFailed_) {
        const std::size_t offset = UnconvertibleOffset(bytes, skipped_, encoding);
        return MarkupStop{Cause::InvalidByte, offset, static_cast<int>(LineAt(bytes, offset)),
                          real ? std::string(DisplayName(*real)) : std::string(encoding)};
    }
    // Without a report of where, nothing is known of a stop: what libxml2 reported is told.
    if (!candidate_)
        return std::nullopt;
    MarkupStop stop = *candidate_;
    if (candidateIsEnd_ && stop.offset + kIncompleteCharacter >= bytes.size()) {
        // All of it was read: it is cut short, or it left elements open and ended all the same.
        if (wide || EndsWithEndTag(bytes, root_))
            return std::nullopt;
        stop.cause = Cause::EndOfFile;
        // The file's last line is the one with its last character, which a line break ends.
        stop.line = static_cast<int>(LineAt(bytes, std::max<std::size_t>(bytes.size(), 1) - 1));
    } else if (stop.detail.find("Huge input lookup") != std::string::npos) {
        stop.cause = Cause::LongMarkup;
    } else {
        // libxml2's last word is "detected an error in element content": the first report of
        // the line says which.
        const auto start = std::find_if(lineStarts_.begin(), lineStarts_.end(),
                                        [&](const LineStart& s) { return s.line == stop.line; });
        if (start != lineStarts_.end())
            stop.detail = start->message;
    }
    return stop;
}

void MarkupParse::DropProblemsFrom(int line)
{
    std::erase_if(problems_, [line](const KeptProblem& problem) { return problem.line >= line; });
    const auto start = std::find_if(lineStarts_.begin(), lineStarts_.end(),
                                    [line](const LineStart& s) { return s.line >= line; });
    if (start != lineStarts_.end())
        problemCount_ = std::max(start->count, problems_.size());
}

MarkupReport MarkupParse::Finish(std::string_view bytes, const std::string& encoding, std::string declared,
                                 std::optional<TextEncoding> real)
{
    if (failure_)
        std::rethrow_exception(failure_);
    MarkupReport report;
    report.declaredEncoding = std::move(declared);
    report.realEncoding = real;
    // The HTML parser closes what is open at the end of what it could read.
    if ((depth_ > 0 || conversionFailed_) && handler_.WantsMore()) {
        report.stop = StopOf(bytes, encoding, real);
        if (report.stop)
            DropProblemsFrom(report.stop->line);
    }
    for (const KeptProblem& problem : problems_)
        report.problems.push_back("line " + std::to_string(problem.line) + ": " + problem.message);
    report.problemCount = problemCount_;
    return report;
}

namespace {

MarkupParse& ParseOf(void* data)
{
    return *static_cast<MarkupParse*>(data);
}

void OnText(void* data, const xmlChar* text, int length)
{
    ParseOf(data).Text({reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)});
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
    ParseOf(data).Start(View(localName), named);
}

void OnEndElementNs(void* data, const xmlChar* localName, const xmlChar*, const xmlChar*)
{
    ParseOf(data).End(View(localName));
}

void OnHtmlStartElement(void* data, const xmlChar* name, const xmlChar** attributes)
{
    MarkupAttributes named;
    for (const xmlChar** attribute = attributes; attribute && attribute[0]; attribute += 2)
        named.Add(View(attribute[0]), View(attribute[1]));
    ParseOf(data).Start(View(name), named);
}

void OnHtmlEndElement(void* data, const xmlChar* name)
{
    ParseOf(data).End(View(name));
}

// Entities are refused where they are declared: no reference to one, an external one or one of a
// billion nested laughs, is ever expanded.
void OnEntityDecl(void* data, const xmlChar* name, int, const xmlChar*, const xmlChar*, xmlChar*)
{
    ParseOf(data).Run([&] {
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
    ParseOf(data).Problem(*error);
}

// What a parse that only looks at the start of a document reports is no news.
void IgnoreError(void*, xmlErrorPtr) {}

void IgnoreGenericError(void*, const char*, ...) {}

// Every report libxml2 makes on this thread while it lives goes to `onError` with `context`
// instead of standard error: some, about encodings, come with no parser.
class ErrorCapture {
public:
    ErrorCapture(void* context, xmlStructuredErrorFunc onError)
        : structured_(xmlStructuredError), structuredContext_(xmlStructuredErrorContext), generic_(xmlGenericError),
          genericContext_(xmlGenericErrorContext)
    {
        xmlSetStructuredErrorFunc(context, onError);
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

ParserContext Checked(xmlParserCtxtPtr context, decltype(&xmlFreeParserCtxt) free)
{
    if (!context)
        throw std::bad_alloc();
    return {context, free};
}

// The push parsers take a document a chunk at a time, so that neither holds a copy of it whole.
// Each chunk is counted by the bound before the parser sees it; the last ends the document.
template <typename ParseChunk>
void FeedInChunks(std::string_view bytes, xmlParserCtxtPtr context, AttributeBound bound, ParseChunk parseChunk)
{
    do {
        const std::size_t size = std::min(bytes.size(), kChunkSize);
        bound.Scan(bytes.substr(0, size));
        parseChunk(context, bytes.data(), static_cast<int>(size), size == bytes.size() ? 1 : 0);
        bytes.remove_prefix(size);
    } while (!bytes.empty() && context->instate != XML_PARSER_EOF);
}

// Looks at the start of a document only, as far as `parseChunk` gets in it.
template <typename ParseChunk>
void LookAtStart(std::string_view bytes, xmlParserCtxtPtr context, ParseChunk parseChunk)
{
    const std::size_t size = std::min(bytes.size(), kDeclarationBytes);
    parseChunk(context, bytes.data(), static_cast<int>(size), size == bytes.size() ? 1 : 0);
}

void StopParser(void* context)
{
    xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
}

// The encoding the XML declaration of a document names, as libxml2 reads it; empty when it has
// none. The declaration is all of the document that is read.
std::string XmlDeclaredEncoding(std::string_view bytes)
{
    const ErrorCapture capture(nullptr, IgnoreError);
    xmlSAXHandler events{};
    events.initialized = XML_SAX2_MAGIC;
    // The document starts after its declaration. Without data of its own, the parser's is itself.
    events.startDocument = StopParser;
    const ParserContext context =
        Checked(xmlCreatePushParserCtxt(&events, nullptr, nullptr, 0, nullptr), xmlFreeParserCtxt);
    xmlCtxtUseOptions(context.get(), XML_PARSE_NONET);
    LookAtStart(bytes, context.get(), xmlParseChunk);
    if (context->encoding)
        return std::string(View(context->encoding));
    return context->input ? std::string(View(context->input->encoding)) : std::string();
}

void StopAtBody(void* context, const xmlChar* name, const xmlChar**)
{
    if (View(name) == "body")
        StopParser(context);
}

// The charset a <meta> of an HTML document's head names, as libxml2's HTML parser reads it;
// empty when none does.
std::string HtmlMetaEncoding(std::string_view bytes)
{
    const ErrorCapture capture(nullptr, IgnoreError);
    xmlSAXHandler events{};
    events.initialized = XML_SAX2_MAGIC;
    events.startElement = StopAtBody;
    const ParserContext context = Checked(
        htmlCreatePushParserCtxt(&events, nullptr, nullptr, 0, nullptr, XML_CHAR_ENCODING_UTF8), htmlFreeParserCtxt);
    htmlCtxtUseOptions(context.get(), HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
    LookAtStart(bytes, context.get(), htmlParseChunk);
    return context->input ? std::string(View(context->input->encoding)) : std::string();
}

void FreeDocument(xmlParserCtxtPtr context)
{
    if (context->myDoc)
        xmlFreeDoc(context->myDoc);
    context->myDoc = nullptr;
}

MarkupReport StreamXmlWith(std::string_view bytes, MarkupHandler& handler, const BookLimits& limits, int options)
{
    xmlInitParser();
    // Telling the encoding is of no use to a parse that ignores it.
    const bool readsEncoding = (options & XML_PARSE_IGNORE_ENC) == 0;
    std::string declared = readsEncoding ? XmlDeclaredEncoding(bytes) : std::string();
    const std::optional<TextEncoding> real = readsEncoding ? RealEncoding(bytes, declared) : std::nullopt;
    MarkupParse parse(handler, limits);
    const ErrorCapture capture(&parse, OnError);
    xmlSAXHandler events = XmlEvents();
    const ParserContext context =
        Checked(xmlCreatePushParserCtxt(&events, &parse, nullptr, 0, nullptr), xmlFreeParserCtxt);
    std::size_t skipped = 0;
    if (real) {
        // The bytes are read in the encoding they are in, whatever the declaration says.
        skipped = ByteOrderMarkLength(bytes, TextEncoding::Utf8);
        xmlCtxtResetPush(context.get(), nullptr, 0, nullptr, IconvName(*real));
        context->userData = &parse;
        options |= XML_PARSE_IGNORE_ENC;
    }
    parse.SetParser(context.get(), skipped);
    xmlCtxtUseOptions(context.get(), XML_PARSE_NONET | XML_PARSE_RECOVER | options);
    FeedInChunks(bytes.substr(skipped), context.get(), AttributeBound(AttributeBound::Syntax::Xml, limits.maxAttributes),
                 xmlParseChunk);
    FreeDocument(context.get());
    const std::string read = real ? IconvName(*real) : declared.empty() ? "UTF-8" : declared;
    return parse.Finish(bytes, read, std::move(declared), real);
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

std::string_view MarkupAttributes::Value(std::string_view name) const
{
    for (const auto& [itemName, value] : items_)
        if (itemName == name)
            return value;
    return {};
}

std::string StopCauseText(const MarkupStop& stop)
{
    const std::string line = std::to_string(stop.line);
    switch (stop.cause) {
    case MarkupStop::Cause::Nul: return "a NUL at line " + line;
    case MarkupStop::Cause::EndOfFile: return "the end of the file at line " + line;
    // libxml2 reads no longer piece without XML_PARSE_HUGE, its limit of 10 000 000 bytes.
    case MarkupStop::Cause::LongMarkup: return "markup longer than 10 MB at line " + line;
    case MarkupStop::Cause::InvalidByte: return "a byte that is no character of " + stop.detail + " at line " + line;
    case MarkupStop::Cause::Error: break;
    }
    return "the error at line " + line + " (" + stop.detail + ")";
}

std::string StopText(const MarkupStop& stop)
{
    if (stop.cause == MarkupStop::Cause::EndOfFile)
        return "the file ends at line " + std::to_string(stop.line) + " before its elements do: it is cut short";
    return StopCauseText(stop) + " ends the reading";
}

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
    // XHTML declares its encoding as XML does, which the HTML parser does not read.
    std::string declared = XmlDeclaredEncoding(bytes);
    if (declared.empty())
        declared = HtmlMetaEncoding(bytes);
    const std::optional<TextEncoding> real = RealEncoding(bytes, declared);
    // The parser is told the encoding and reads no other: without one it would take Latin-1.
    TextEncoding mark = TextEncoding::Utf8;
    std::string read = real ? IconvName(*real) : declared.empty() ? "UTF-8" : declared;
    if (const std::optional<DetectedEncoding> wide = DetectWideEncoding(bytes)) {
        mark = wide->encoding;
        read = IconvName(wide->encoding);
    }
    const std::size_t skipped = ByteOrderMarkLength(bytes, mark);
    MarkupParse parse(handler, limits);
    const ErrorCapture capture(&parse, OnError);
    xmlSAXHandler events = HtmlEvents();
    const ParserContext context = Checked(
        htmlCreatePushParserCtxt(&events, &parse, nullptr, 0, nullptr, XML_CHAR_ENCODING_UTF8), htmlFreeParserCtxt);
    xmlCharEncodingHandlerPtr converter = xmlFindCharEncodingHandler(read.c_str());
    if (converter && View(reinterpret_cast<const xmlChar*>(converter->name)) != "UTF-8")
        xmlSwitchToEncoding(context.get(), converter);
    parse.SetParser(context.get(), skipped);
    htmlCtxtUseOptions(context.get(), HTML_PARSE_NONET | HTML_PARSE_RECOVER | HTML_PARSE_NOERROR
                                          | HTML_PARSE_NOWARNING | HTML_PARSE_IGNORE_ENC);
    FeedInChunks(bytes.substr(skipped), context.get(), AttributeBound(AttributeBound::Syntax::Html, limits.maxAttributes),
                 htmlParseChunk);
    FreeDocument(context.get());
    return parse.Finish(bytes, read, std::move(declared), real);
}

std::optional<std::string> EncodingWarning(const MarkupReport& report, std::string_view where)
{
    if (!report.realEncoding)
        return std::nullopt;
    return (where.empty() ? std::string("the book") : std::string(where)) + " "
           + MistakenEncodingText(report.declaredEncoding, *report.realEncoding);
}

std::vector<std::string> ProblemWarnings(const MarkupReport& report, std::string_view where)
{
    const std::string prefix = where.empty() ? std::string() : std::string(where) + ", ";
    std::vector<std::string> warnings;
    if (std::optional<std::string> encoding = EncodingWarning(report, where))
        warnings.push_back(std::move(*encoding));
    for (const std::string& problem : report.problems)
        warnings.push_back(prefix + problem);
    if (report.problemCount > report.problems.size())
        warnings.push_back(prefix + std::to_string(report.problemCount - report.problems.size())
                           + " more problems of the markup");
    if (report.stop)
        warnings.push_back(prefix + StopText(*report.stop));
    return warnings;
}

} // namespace sermora
