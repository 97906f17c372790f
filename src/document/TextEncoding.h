#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace sermora {

// The encodings of the text files the command line reads and writes. Windows-1251 is the
// program's own code page, in which the dialogue rules are stated.
enum class TextEncoding { Windows1251, Koi8R, Utf8, Utf16LE, Utf16BE, Utf32LE, Utf32BE };

// The encoding's name as iconv knows it.
const char* IconvName(TextEncoding encoding);

// The encoding's name as messages show it: "Windows-1251", "KOI8-R", "UTF-8", "UTF-16LE", "UTF-16BE",
// "UTF-32LE", "UTF-32BE".
std::string_view DisplayName(TextEncoding encoding);

// The encoding that an option names: "cp1251" (or "windows-1251"), "koi8-r", "utf-8" (or "utf8"),
// in any letter case; nothing for any other name.
std::optional<TextEncoding> EncodingNamed(std::string_view name);

// The byte-order mark of a Unicode encoding, empty for the others (which have none).
std::string_view ByteOrderMark(TextEncoding encoding);

// The length of the byte-order mark of `encoding` at the start of `bytes`, 0 when there is none.
std::size_t ByteOrderMarkLength(std::string_view bytes, TextEncoding encoding);

} // namespace sermora
