/*
 * Tells a book's format from its bytes and passes the book to the FictionBook or EPUB reader;
 * plain text is read elsewhere, and ReadBook throws std::logic_error when given BookFormat::Text.
 */
#include "books/BookReader.h"

#include "books/BookErrors.h"
#include "books/EpubReader.h"
#include "books/Fb2Reader.h"
#include "books/MarkupStream.h"
#include "books/ZipArchive.h"

#include <stdexcept>
#include <string>

namespace sermora {

namespace {

bool IsEpubArchive(ZipArchive& archive)
{
    if (archive.Contains("META-INF/container.xml"))
        return true;
    // The mimetype entry is read only when present; starts_with lets bytes after the type pass.
    return archive.Contains("mimetype") && archive.Read("mimetype").starts_with("application/epub+zip");
}

} // namespace

std::string_view DisplayName(BookFormat format)
{
    switch (format) {
    case BookFormat::Text: return "text";
    case BookFormat::Fb2: return "FictionBook 2";
    case BookFormat::Epub: return "EPUB";
    }
    // Reached only for a value outside the enumeration.
    return "";
}

BookFormat DetectBookFormat(std::string_view bytes, const BookLimits& limits)
{
    if (IsZipArchive(bytes)) {
        ZipArchive archive(bytes, limits);
        // Any other zip is taken for a zipped FictionBook; ReadFb2 then demands exactly one .fb2
        // entry in it.
        return IsEpubArchive(archive) ? BookFormat::Epub : BookFormat::Fb2;
    }
    return XmlRootElement(bytes, limits) == "FictionBook" ? BookFormat::Fb2 : BookFormat::Text;
}

bool StartsAsBook(std::string_view head, const BookLimits& limits)
{
    // No archive is opened here: the zip signature alone counts, as the head may lack the rest of
    // the archive.
    return IsZipArchive(head) || XmlRootElement(head, limits) == "FictionBook";
}

BookText ReadBook(std::string_view bytes, BookFormat format, const BookLimits& limits)
{
    switch (format) {
    case BookFormat::Fb2: return ReadFb2(bytes, limits);
    case BookFormat::Epub: return ReadEpub(bytes, limits);
    case BookFormat::Text: break;
    }
    throw std::logic_error("ReadBook reads books with markup, not text");
}

} // namespace sermora
