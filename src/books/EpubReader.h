#pragma once

#include "books/BookLimits.h"
#include "books/BookText.h"

#include <string_view>

namespace sermora {

// Reads an EPUB 2 or 3 book: the package document that META-INF/container.xml names, then the
// XHTML documents of its spine in order, each read with the HTML parser, which takes sloppy
// markup and HTML's named entities. Headings (h1 to h6) become headings, elements marked as
// epigraphs epigraphs, and every other block (p, li, blockquote, a div holding text and the
// like) a paragraph. The navigation document, non-linear spine items, styles, scripts,
// footnotes and their references are left out. Raises EBookError for an archive that is
// no EPUB, a spine that names a file the archive lacks, a book that is too large or one that
// gives no text.
BookText ReadEpub(std::string_view bytes, const BookLimits& limits);

} // namespace sermora
