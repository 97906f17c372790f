#pragma once

#include "document/TextEncoding.h"

#include <optional>
#include <string>
#include <string_view>

namespace sermora {

// The encoding a text file most likely has, and why.
struct DetectedEncoding {
    TextEncoding encoding;
    std::string reason; // such as "byte-order mark" or "not UTF-8; letters fit KOI8-R better than Windows-1251"
};

// The encoding of two or four bytes a code unit, UTF-16 or UTF-32, that the bytes of a file show:
// by its byte-order mark, or without one by where their NUL bytes fall: a Russian text has NUL
// high bytes in nearly every character in UTF-32 and in its spaces, digits and punctuation in
// UTF-16, and next to no NUL low bytes, so the half of the code units that holds the NULs tells
// the byte order. Nothing for a text of one byte a character.
std::optional<DetectedEncoding> DetectWideEncoding(std::string_view bytes);

// Windows-1251 or KOI8-R, whichever makes the Cyrillic letters of `bytes` most like Russian, by
// how often each letter occurs in Russian prose. Bytes without such letters count as
// Windows-1251, the program's own code page.
DetectedEncoding DetectRussianCodePage(std::string_view bytes);

// Tells the encoding of a text file from its bytes: a UTF-8 byte-order mark, or UTF-16 or
// UTF-32 as DetectWideEncoding tells them; else UTF-8 if the bytes are well-formed UTF-8 (plain
// ASCII included); else the code page DetectRussianCodePage tells.
DetectedEncoding DetectEncoding(std::string_view bytes);

// What DetectEncoding tells without looking whether the bytes are well-formed UTF-8: a byte-order
// mark, UTF-16 or UTF-32, or a text of ASCII alone. Nothing for a text that is UTF-8 when it is
// well-formed and a code page when it is not, which a decoder that checks its UTF-8 tells.
std::optional<DetectedEncoding> DetectEncodingBeforeUtf8(std::string_view bytes);

// What DetectEncoding tells of a text, cut at its first NUL, that proved no UTF-8, and why.
DetectedEncoding DetectEncodingOfNonUtf8(std::string_view text);
// What it tells of well-formed UTF-8.
DetectedEncoding DetectedUtf8();

} // namespace sermora
