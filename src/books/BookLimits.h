#pragma once

#include <cstddef>

namespace sermora {

// How much of a book the readers take before they give up on it: a hostile file must fail with a
// clear message long before it runs the program out of memory or time.
struct BookLimits {
    // Uncompressed bytes per book: the file itself, or all the entries read from its archive.
    std::size_t maxBytes = std::size_t{256} * 1024 * 1024;
    // Entries an archive may list.
    std::size_t maxEntries = 10'000;
    // Elements open inside one another; real books stay far below.
    int maxDepth = 128;
    // Attributes of one start tag. libxml2 compares each with all before it, before any of the
    // tag reaches the program: a tag of 300 000 would take it minutes.
    std::size_t maxAttributes = 256;
};

} // namespace sermora
