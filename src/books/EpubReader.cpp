#include "books/EpubReader.h"

#include "books/BookErrors.h"
#include "books/BookInfo.h"
#include "books/BookParagraphs.h"
#include "books/CoverImage.h"
#include "books/MarkupStream.h"
#include "books/ZipArchive.h"

#include <libxml/uri.h>
#include <libxml/xmlmemory.h>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <utility>

namespace sermora {

namespace {

using Flow = ElementFlow;

constexpr const char* kContainer = "META-INF/container.xml";

// Whether the list of blank-separated words `words` holds `word`.
bool HasWord(std::string_view words, std::string_view word)
{
    for (std::size_t at = 0; at < words.size();) {
        const std::size_t end = std::min(words.find_first_of(" \t\r\n", at), words.size());
        if (words.substr(at, end - at) == word)
            return true;
        at = end + 1;
    }
    return false;
}

// The package document that the container names: its first rootfile.
class ContainerReader final : public MarkupHandler {
public:
    void StartElement(std::string_view name, const MarkupAttributes& attributes) override
    {
        if (name == "rootfile")
            packagePath = attributes.Value("full-path");
    }
    void EndElement(std::string_view) override {}
    void Text(std::string_view) override {}
    bool WantsMore() const override { return packagePath.empty(); }

    std::string packagePath;
};

struct ManifestItem {
    std::string href;
    std::string mediaType;
    std::string properties;
};

struct SpineItem {
    std::string id;
    bool linear;
};

// The manifest, the spine and the book's first title, its authors (the creators, but those an
// EPUB 2 role names otherwise, such as an illustrator), its year (of its first date) and the id
// of its cover's item in EPUB 2's <meta name="cover"> of a package document.
class PackageReader final : public MarkupHandler {
public:
    void StartElement(std::string_view name, const MarkupAttributes& attributes) override
    {
        if (name == "item")
            manifest[std::string(attributes.Value("id"))] = {std::string(attributes.Value("href")),
                                                             std::string(attributes.Value("media-type")),
                                                             std::string(attributes.Value("properties"))};
        else if (name == "itemref")
            spine.push_back({std::string(attributes.Value("idref")), attributes.Value("linear") != "no"});
        else if (name == "metadata")
            inMetadata_ = true;
        else if (inMetadata_ && name == "title" && !titleSeen_)
            field_ = &title_;
        else if (inMetadata_ && name == "creator" && (attributes.Value("role").empty() || attributes.Value("role") == "aut"))
            field_ = &creator_;
        else if (inMetadata_ && name == "date" && !dateSeen_)
            field_ = &date_;
        else if (inMetadata_ && name == "meta" && attributes.Value("name") == "cover")
            coverId = attributes.Value("content");
    }
    void EndElement(std::string_view name) override
    {
        if (name == "metadata")
            inMetadata_ = false;
        else if (field_ == &title_ && name == "title")
            titleSeen_ = true;
        else if (field_ == &creator_ && name == "creator")
            authors_.AppendListItem(std::exchange(creator_, {}).Text());
        else if (field_ == &date_ && name == "date")
            dateSeen_ = true;
        else
            return;
        field_ = nullptr;
    }
    void Text(std::string_view utf8) override
    {
        if (field_ != nullptr)
            field_->Append(utf8);
    }

    BookInfo Info() const { return {title_.Text(), authors_.Text(), YearIn(date_.Text()), {}}; }

    std::unordered_map<std::string, ManifestItem> manifest;
    std::vector<SpineItem> spine;
    std::string coverId;

private:
    bool inMetadata_ = false;
    bool titleSeen_ = false;
    bool dateSeen_ = false;
    InfoText* field_ = nullptr; // the one whose text is being read
    InfoText title_;
    InfoText creator_;
    InfoText authors_;
    InfoText date_;
};

// The archive path of `href`, a URL relative to the entry `base`, as libxml2 resolves and
// unescapes URLs: "../Text/ch%201.xhtml#top" from "OEBPS/content.opf" is "Text/ch 1.xhtml".
std::string EntryPathOf(std::string_view href, const std::string& base)
{
    const std::string relative(href.substr(0, href.find('#')));
    const auto free = [](void* p) { xmlFree(p); };
    std::unique_ptr<xmlChar, decltype(free)> built(
        xmlBuildURI(reinterpret_cast<const xmlChar*>(relative.c_str()), reinterpret_cast<const xmlChar*>(base.c_str())),
        free);
    const std::string resolved = built ? reinterpret_cast<const char*>(built.get())
                                       : base.substr(0, base.rfind('/') + 1) + relative;
    std::unique_ptr<char, decltype(free)> unescaped(xmlURIUnescapeString(resolved.c_str(), 0, nullptr), free);
    std::string path = unescaped ? unescaped.get() : resolved;
    path.erase(0, path.find_first_not_of('/'));
    return path;
}

bool IsReadDocument(const ManifestItem& item, const SpineItem& spineItem)
{
    return spineItem.linear && !HasWord(item.properties, "nav")
           && (item.mediaType == "application/xhtml+xml" || item.mediaType == "text/html");
}

// The archive paths of the documents of the spine to read, in order.
std::vector<std::string> SpineDocuments(const ZipArchive& archive, const PackageReader& package,
                                        const std::string& packagePath)
{
    std::vector<std::string> documents;
    for (const SpineItem& spineItem : package.spine) {
        const auto item = package.manifest.find(spineItem.id);
        if (item == package.manifest.end())
            throw EBookError("its spine names the item \"" + spineItem.id + "\", which its manifest lacks");
        if (!IsReadDocument(item->second, spineItem))
            continue;
        std::string path = EntryPathOf(item->second.href, packagePath);
        if (!archive.Contains(path))
            throw EBookError("its spine names \"" + path + "\", which its archive lacks");
        documents.push_back(std::move(path));
    }
    return documents;
}

// The archive path of the cover: the manifest item EPUB 3 marks as the cover image, or the one
// EPUB 2's metadata names. Empty when there is none.
std::string CoverPath(const PackageReader& package, const std::string& packagePath)
{
    for (const auto& [id, item] : package.manifest)
        if (HasWord(item.properties, "cover-image"))
            return EntryPathOf(item.href, packagePath);
    const auto named = package.manifest.find(package.coverId);
    return named == package.manifest.end() ? std::string() : EntryPathOf(named->second.href, packagePath);
}

// The bytes of the cover, when it is a JPEG or PNG image within kCoverBytes; a warning for one
// that cannot be taken, and the book goes without.
std::string ReadCover(ZipArchive& archive, const std::string& path, std::vector<std::string>& warnings)
{
    if (path.empty())
        return {};
    std::string bytes;
    try {
        if (archive.Contains(path))
            bytes = archive.Read(path);
    } catch (const EBookError&) {
        bytes.clear();
    }
    if (bytes.size() <= kCoverBytes && ImageTypeOf(bytes) != ImageType::None)
        return bytes;
    warnings.push_back("the cover \"" + path + "\" is left out: it is no JPEG or PNG image of at most "
                       + std::to_string(kCoverBytes / (1024 * 1024)) + " MiB");
    return {};
}

bool IsNote(const MarkupAttributes& attributes)
{
    const std::string_view type = attributes.Value("epub:type");
    const std::string_view role = attributes.Value("role");
    for (const std::string_view note : {"noteref", "footnote", "endnote", "rearnote", "note"})
        if (HasWord(type, note))
            return true;
    for (const std::string_view note : {"doc-noteref", "doc-footnote", "doc-endnote"})
        if (HasWord(role, note))
            return true;
    return false;
}

ElementRole XhtmlRole(std::string_view name, const MarkupAttributes& attributes)
{
    static constexpr std::string_view skipped[] = {"head", "script", "style", "nav", "svg", "math", "template"};
    static constexpr std::string_view blocks[] = {
        "html", "body", "p", "div", "li", "blockquote", "dd", "dt", "td", "th", "caption", "figcaption", "pre",
        "section", "article", "aside", "header", "footer", "main", "table", "tr", "ul", "ol", "dl", "address",
        "center", "hr", "figure"};
    static constexpr std::string_view headings[] = {"h1", "h2", "h3", "h4", "h5", "h6"};
    const auto in = [&](const auto& names) { return std::find(std::begin(names), std::end(names), name) != std::end(names); };
    if (in(skipped) || IsNote(attributes))
        return {Flow::Skipped, {}};
    if (in(headings))
        return {Flow::Block, LineKind::Heading};
    if (name == "br")
        return {Flow::Break, {}};
    const bool epigraph = HasWord(attributes.Value("epub:type"), "epigraph") || HasWord(attributes.Value("class"), "epigraph");
    return {in(blocks) ? Flow::Block : Flow::Inline, epigraph ? std::optional(LineKind::Epigraph) : std::nullopt};
}

} // namespace

BookText ReadEpub(std::string_view bytes, const BookLimits& limits)
{
    if (!IsZipArchive(bytes))
        throw EBookError("it is not a zip archive, as an EPUB book is");
    ZipArchive archive(bytes, limits);
    if (!archive.Contains(kContainer))
        throw EBookError(std::string("its archive holds no ") + kContainer);
    std::vector<std::string> warnings;
    ContainerReader container;
    for (std::string& warning : ProblemWarnings(StreamXml(archive.Read(kContainer), container, limits), kContainer))
        warnings.push_back(std::move(warning));
    if (container.packagePath.empty())
        throw EBookError(std::string(kContainer) + " names no package document");
    PackageReader package;
    const std::string& packagePath = container.packagePath;
    for (std::string& warning : ProblemWarnings(StreamXml(archive.Read(packagePath), package, limits), packagePath))
        warnings.push_back(std::move(warning));

    BookLines lines;
    for (const std::string& path : SpineDocuments(archive, package, packagePath)) {
        ParagraphReader reader(lines, XhtmlRole);
        // Sloppy XHTML is the rule in EPUB books: what the HTML parser mends is no news, but the
        // encoding it was read in and text it could not read are.
        MarkupReport report = StreamHtml(archive.Read(path), reader, limits);
        report.problems.clear();
        report.problemCount = 0;
        for (std::string& warning : ProblemWarnings(report, path))
            warnings.push_back(std::move(warning));
        reader.Finish();
    }
    if (lines.Count() == 0)
        throw EBookError("its spine holds no text");
    BookInfo info = package.Info();
    info.cover = ReadCover(archive, CoverPath(package, packagePath), warnings);
    return {lines.TakeText(), std::move(warnings), "EPUB", std::move(info)};
}

} // namespace sermora
