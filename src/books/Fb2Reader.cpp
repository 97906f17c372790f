#include "books/Fb2Reader.h"

#include "books/BookErrors.h"
#include "books/BookParagraphs.h"
#include "books/MarkupStream.h"
#include "books/ZipArchive.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

namespace sermora {

namespace {

using Flow = ElementFlow;

ElementRole FixedRole(std::string_view name)
{
    static const std::unordered_map<std::string_view, ElementRole> roles = {
        {"description", {Flow::Skipped, {}}},
        {"binary", {Flow::Skipped, {}}},
        {"stylesheet", {Flow::Skipped, {}}},
        {"image", {Flow::Skipped, {}}},
        {"title", {Flow::Block, LineKind::Heading}},
        {"subtitle", {Flow::Block, LineKind::Heading}},
        {"epigraph", {Flow::Block, LineKind::Epigraph}},
        {"poem", {Flow::Block, LineKind::Verse}},
        {"v", {Flow::Block, LineKind::Verse}},
        {"empty-line", {Flow::EmptyLine, {}}},
    };
    static constexpr std::string_view blocks[] = {"FictionBook", "section", "p", "stanza", "cite", "text-author",
                                                  "date", "annotation", "table", "tr", "td", "th"};
    if (const auto found = roles.find(name); found != roles.end())
        return found->second;
    if (std::find(std::begin(blocks), std::end(blocks), name) != std::end(blocks))
        return {Flow::Block, {}};
    return {};
}

// The rules of one FictionBook document: only its first body is read.
class Fb2Rules {
public:
    ElementRole operator()(std::string_view name, const MarkupAttributes& attributes)
    {
        if (!rootSeen_ && name != "FictionBook")
            throw EBookContentError("its root element is <" + std::string(name) + ">, not <FictionBook>");
        rootSeen_ = true;
        if (name == "body")
            return {bodies_++ == 0 ? Flow::Block : Flow::Skipped, {}};
        if (name == "a" && attributes.Value("type") == "note")
            return {Flow::Skipped, {}};
        return FixedRole(name);
    }

private:
    bool rootSeen_ = false;
    int bodies_ = 0;
};

// The one .fb2 file of an archive; files a Mac adds beside the others are not the book.
std::string Fb2EntryOf(const ZipArchive& archive)
{
    std::vector<std::string> found;
    for (std::string& name : archive.FileNames()) {
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        if (lower.ends_with(".fb2") && !name.starts_with("__MACOSX/"))
            found.push_back(std::move(name));
    }
    if (found.size() != 1)
        throw EBookContentError("its archive holds " + std::to_string(found.size())
                                + " .fb2 files; a book in a zip archive is one");
    return found.front();
}

BookText ReadFb2Document(std::string_view bytes, const BookLimits& limits, const std::string& where)
{
    if (bytes.size() > limits.maxBytes)
        throw EBookContentError("it is larger than the " + SizeText(limits.maxBytes) + " a book may have");
    BookLines lines(bytes.size());
    ParagraphReader reader(lines, Fb2Rules());
    const MarkupReport report = StreamXml(bytes, reader, limits);
    reader.Finish();
    if (lines.Count() == 0)
        throw EBookContentError(report.problems.empty() ? "it holds no text"
                                                        : "no text could be read: " + report.problems.front());
    BookText book{lines.TakeText(), ProblemWarnings(report, where), "FictionBook 2"};
    if (!report.declaredEncoding.empty())
        book.source += " in " + report.declaredEncoding;
    return book;
}

} // namespace

BookText ReadFb2(std::string_view bytes, const BookLimits& limits)
{
    if (!IsZipArchive(bytes))
        return ReadFb2Document(bytes, limits, "");
    ZipArchive archive(bytes, limits);
    const std::string entry = Fb2EntryOf(archive);
    const std::string document = archive.Read(entry);
    BookText book = ReadFb2Document(document, limits, entry);
    book.source += " in a zip archive";
    return book;
}

} // namespace sermora
