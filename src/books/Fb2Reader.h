#pragma once

#include "books/BookLimits.h"
#include "books/BookText.h"

#include <string_view>

namespace sermora {

// Reads a FictionBook 2.0 or 2.1 book, as it is or as the one .fb2 file of a zip archive, in the
// encoding it declares. Its main body (the first) becomes the lines: section and body titles and
// subtitles as headings, epigraphs, poems' verse, paragraphs, citations and table cells, an
// <empty-line/> as an empty line; inline markup keeps its text. Footnote references
// (<a type="note">), the other bodies (the notes), the description and the binaries are left
// out. Malformed markup is mended where libxml2 can, with warnings. Raises EBookError for a
// document that is no FictionBook, that is too large, or that gives no text.
BookText ReadFb2(std::string_view bytes, const BookLimits& limits);

} // namespace sermora
