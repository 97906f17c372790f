/*
 * Decodes and encodes single UTF-8 characters and finds the first malformed byte of a text.
 * FirstUtf8Char takes its input as well-formed, while FindInvalidUtf8 walks a text with the
 * checking NextUtf8Char.
 */
#include "document/Utf8.h"

namespace sermora {

Utf8Char FirstUtf8Char(std::string_view utf8)
{
    const auto lead = static_cast<unsigned char>(utf8[0]);
    // The length is told from the lead byte alone, and the mask keeps the lead's payload bits. For
    // lead 0xD0 the length is 2 and the mask is 0x1F, so "\xD0\x96" gives (0x10 << 6) | 0x16 =
    // 0x416. `utf8` must hold at least one byte.
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    // The loop stops at the end of `utf8`, so a sequence cut short reads no further, but it still
    // reports its full length.
    for (std::size_t k = 1; k < length && k < utf8.size(); ++k)
        code = (code << 6) | (static_cast<unsigned char>(utf8[k]) & 0x3F);
    return {code, length};
}

std::string Utf8Of(char32_t code)
{
    std::string utf8;
    if (code < 0x80) {
        utf8 += static_cast<char>(code);
    } else if (code < 0x800) {
        // For 0x416, this gives 0xC0 | 0x10 = 0xD0 and then 0x80 | 0x16 = 0x96.
        utf8 += static_cast<char>(0xC0 | (code >> 6));
        utf8 += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        utf8 += static_cast<char>(0xE0 | (code >> 12));
        utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        utf8 += static_cast<char>(0xF0 | (code >> 18));
        utf8 += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (code & 0x3F));
    }
    return utf8;
}

std::size_t FindInvalidUtf8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = NextUtf8Char(text, at).length;
        // A length of 0 marks a malformed byte; without this return, `at` would never advance.
        if (length == 0)
            return at;
        at += length;
    }
    return std::string_view::npos;
}

} // namespace sermora
