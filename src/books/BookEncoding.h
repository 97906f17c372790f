#pragma once

#include "document/TextEncoding.h"

#include <optional>
#include <string>
#include <string_view>

namespace sermora {

// The encoding the bytes of an XML or HTML document are really in, when they show the one it
// declares to be wrong. `declared` is the name the document gives, empty when it gives none,
// which makes it UTF-8. Bytes that are no UTF-8 under UTF-8 are Windows-1251 or KOI8-R, as their
// Russian letters tell, but for UTF-8 with a few stray bytes; UTF-8 with Cyrillic letters under
// a code page of one byte a character is UTF-8; bytes that such a code page lacks are told as
// --encoding auto tells a text's. Nothing when the declared encoding holds, when it has more bytes a character or is
// unknown to the system, and for UTF-16 and UTF-32, which libxml2 tells by itself.
std::optional<TextEncoding> RealEncoding(std::string_view bytes, std::string_view declared);

// "declares UTF-8 but is Windows-1251; read as Windows-1251", to follow the name of what
// declares it.
std::string MistakenEncodingText(std::string_view declared, TextEncoding real);

} // namespace sermora
