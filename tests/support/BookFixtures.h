#pragma once

// Books made by the tests themselves: FictionBook documents from a body's markup, zip archives
// built with libzip (a bomb among them, whose zeros are never all in memory), and EPUB books
// from their spine.

#include "EncodedText.h"

#include <zip.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sermora::test {

// A FictionBook 2 document declaring `encoding`, in that encoding (given as iconv names it):
// `body` is the main body's content (UTF-8), `after` what follows the body, such as the notes.
inline std::string Fb2Of(std::string_view body, std::string_view after = "", std::string_view encoding = "UTF-8")
{
    const std::string utf8 = "<?xml version=\"1.0\" encoding=\"" + std::string(encoding) + "\"?>\n"
                             "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\" "
                             "xmlns:l=\"http://www.w3.org/1999/xlink\">\n"
                             "<description><title-info><book-title>Описание</book-title></title-info></description>\n"
                             "<body>" + std::string(body) + "</body>\n" + std::string(after) + "</FictionBook>\n";
    if (encoding == "UTF-8")
        return utf8;
    Iconv converter(std::string(encoding).c_str(), "UTF-8");
    std::string out;
    std::string_view rest = utf8;
    if (converter.Append(rest, out) != 0)
        throw std::runtime_error("the test's book does not convert to " + std::string(encoding));
    return out;
}

// "read N% of the book's text: CAUSE at line L ends it", of a FictionBook read up to `at`: the
// share counted over the bytes of its main body, from its start tag to its end tag.
inline std::string BodyReadUpTo(const std::string& book, std::size_t at, const std::string& cause)
{
    const std::size_t start = book.find("<body>") + 6;
    const std::size_t end = book.find("</body>") + 7;
    const auto line = 1 + std::count(book.begin(), book.begin() + static_cast<std::ptrdiff_t>(at), '\n');
    const std::size_t percent = (at - start) * 100 / (end - start);
    return "read " + (percent == 0 ? std::string("less than 1") : std::to_string(percent)) + "% of the book's text: "
           + cause + " at line " + std::to_string(line) + " ends it";
}

// A zip archive in memory, its entries compressed at libzip's best.
class ZipBuilder {
public:
    ZipBuilder& Add(std::string name, std::string bytes)
    {
        entries_.push_back({std::move(name), std::move(bytes), 0});
        return *this;
    }
    // An entry of `size` zero bytes, made as libzip reads them.
    ZipBuilder& AddZeros(std::string name, std::uint64_t size)
    {
        entries_.push_back({std::move(name), {}, size});
        return *this;
    }

    std::string Bytes()
    {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
        zip_source_keep(target);
        zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
        if (!archive)
            throw std::runtime_error("libzip cannot make an archive");
        for (Entry& entry : entries_) {
            zip_source_t* source = entry.zeros > 0 ? zip_source_function(archive, Zeros, &entry)
                                                   : zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
            const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
            if (index < 0)
                throw std::runtime_error("libzip cannot add " + entry.name);
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9);
        }
        if (zip_close(archive) != 0)
            throw std::runtime_error("libzip cannot write the archive");
        zip_stat_t stat;
        zip_source_stat(target, &stat);
        std::string bytes(stat.size, '\0');
        zip_source_open(target);
        zip_source_read(target, bytes.data(), bytes.size());
        zip_source_close(target);
        zip_source_free(target);
        return bytes;
    }

private:
    struct Entry {
        std::string name;
        std::string bytes;
        std::uint64_t zeros;
        std::uint64_t read = 0;
    };

    static zip_int64_t Zeros(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
    {
        Entry& entry = *static_cast<Entry*>(state);
        switch (command) {
        case ZIP_SOURCE_OPEN:
            entry.read = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            const zip_uint64_t n = std::min(length, entry.zeros - entry.read);
            std::memset(data, 0, n);
            entry.read += n;
            return static_cast<zip_int64_t>(n);
        }
        case ZIP_SOURCE_STAT: {
            auto* stat = static_cast<zip_stat_t*>(data);
            zip_stat_init(stat);
            stat->size = entry.zeros;
            stat->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_ERROR: {
            zip_error_t none;
            zip_error_init(&none);
            return zip_error_to_data(&none, data, length);
        }
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_FREE, ZIP_SOURCE_ERROR, -1);
        default:
            return -1;
        }
    }

    std::list<Entry> entries_; // libzip reads them at the end, where they stand
};

// An XHTML document whose body is `body`.
inline std::string XhtmlOf(std::string_view body)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\">\n"
           "<head><title>Глава</title><style>p { margin: 0 }</style></head>\n<body>"
           + std::string(body) + "</body></html>\n";
}

// A document of an EPUB book's spine.
struct EpubDocument {
    std::string href;                 // relative to the package document, OEBPS/content.opf
    std::optional<std::string> xhtml; // nothing: the archive lacks it
    std::string properties{};
    bool linear = true;
    std::string entry{};              // the archive's name for it, when not OEBPS/ and the href
};

// The archive of an EPUB book with `spine` in this order and the elements of `metadata`; the manifest lists the documents the
// other way round, as the order of reading is the spine's alone.
// `items` go into the manifest beside the spine's documents, `files` into the archive.
inline std::string EpubOf(const std::vector<EpubDocument>& spine, bool withMimetype = true,
                          std::string_view metadata = "", std::string_view items = "",
                          const std::vector<std::pair<std::string, std::string>>& files = {})
{
    std::string manifest(items);
    std::string itemrefs;
    ZipBuilder archive;
    if (withMimetype)
        archive.Add("mimetype", "application/epub+zip");
    archive.Add("META-INF/container.xml",
                "<?xml version=\"1.0\"?>\n<container version=\"1.0\" "
                "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles>"
                "<rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>"
                "</rootfiles></container>\n");
    for (std::size_t i = spine.size(); i-- > 0;) {
        const EpubDocument& document = spine[i];
        const std::string id = "d" + std::to_string(i);
        manifest += "<item id=\"" + id + "\" href=\"" + document.href + "\" media-type=\"application/xhtml+xml\""
                    + (document.properties.empty() ? "" : " properties=\"" + document.properties + "\"") + "/>";
        if (document.xhtml)
            archive.Add(document.entry.empty() ? "OEBPS/" + document.href : document.entry, *document.xhtml);
    }
    for (const auto& [name, bytes] : files)
        archive.Add(name, bytes);
    for (std::size_t i = 0; i < spine.size(); ++i)
        itemrefs += "<itemref idref=\"d" + std::to_string(i) + "\"" + (spine[i].linear ? "" : " linear=\"no\"") + "/>";
    archive.Add("OEBPS/content.opf",
                "<?xml version=\"1.0\"?>\n<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\">"
                "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                "xmlns:opf=\"http://www.idpf.org/2007/opf\">" + std::string(metadata) + "</metadata><manifest>" + manifest + "</manifest><spine>" + itemrefs + "</spine></package>\n");
    return archive.Bytes();
}

} // namespace sermora::test
