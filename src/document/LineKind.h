#pragma once

#include <cstdint>

namespace sermora {

// What a line of a book is, as the book's own markup tells it (FictionBook, EPUB). A plain text
// file says nothing of it: its lines have no kinds, and the book mode finds its layout itself.
enum class LineKind : std::uint8_t {
    Paragraph,
    Heading, // a title or subtitle of the book or of a section: never dialogue
    Verse,
    Epigraph,
};

} // namespace sermora
