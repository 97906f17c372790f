#pragma once

#include "document/TextEncoding.h"

#include <string>
#include <string_view>

namespace sermora {

// The encoding a text file most likely has, and why.
struct DetectedEncoding {
    TextEncoding encoding;
    std::string reason; // such as "byte-order mark" or "not UTF-8; letters fit KOI8-R better than Windows-1251"
};

// Tells the encoding of a text file from its bytes: a UTF-8 or UTF-16 byte-order mark; else
// UTF-8 if the bytes are well-formed UTF-8 (plain ASCII included); else Windows-1251 or KOI8-R,
// whichever makes the Cyrillic letters of the text most like Russian, by how often each letter
// occurs in Russian prose. A text without such letters counts as Windows-1251, the program's own
// code page.
DetectedEncoding DetectEncoding(std::string_view bytes);

} // namespace sermora
