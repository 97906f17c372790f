#pragma once

#include "books/BookLimits.h"
#include "books/BookText.h"

#include <string_view>

namespace sermora {

// What a file to read is: plain text, or a book in one of the formats with markup.
enum class BookFormat { Text, Fb2, Epub };

// "text", "FictionBook 2", "EPUB".
std::string_view DisplayName(BookFormat format);

// Tells the format from the bytes, whatever the file is called: a zip archive is an EPUB book when
// it names its type as one (the "mimetype" entry) or holds META-INF/container.xml, and otherwise a
// FictionBook in a zip; an XML document whose root element is <FictionBook> is one; anything else
// is text. Raises EBookContentError for an archive that cannot be read.
BookFormat DetectBookFormat(std::string_view bytes, const BookLimits& limits = {});

// Whether the first bytes of a file already show a book, before the rest is read: a zip archive,
// or XML whose root element, there among them, is <FictionBook>.
bool StartsAsBook(std::string_view head, const BookLimits& limits = {});

// Reads a book of `format`, FictionBook 2 (zipped or not) or EPUB, with the reader of that
// format. Raises EBookContentError when it cannot be read.
BookText ReadBook(std::string_view bytes, BookFormat format, const BookLimits& limits = {});

} // namespace sermora
