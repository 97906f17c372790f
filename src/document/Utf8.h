#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sermora {

// The code of the UTF-8 character that begins `utf8`, which must be well-formed, and its length.
struct Utf8Char {
    char32_t code;
    std::size_t length;
};
Utf8Char FirstUtf8Char(std::string_view utf8);

// The well-formed UTF-8 character at `at` in `text`, which must be within it; a length of 0 where
// none begins there: a stray or missing continuation byte, an overlong form, a surrogate, a code
// beyond U+10FFFF or a sequence cut short by the end of `text`.
inline Utf8Char NextUtf8Char(std::string_view text, std::size_t at)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data()) + at;
    const std::size_t left = text.size() - at;
    const unsigned char lead = bytes[0];
    if (lead < 0x80)
        return {lead, 1};
    const auto continues = [&](std::size_t k) { return (bytes[k] & 0xC0) == 0x80; };
    if (lead >= 0xC2 && lead <= 0xDF) {
        if (left < 2 || !continues(1))
            return {0, 0};
        return {static_cast<char32_t>((lead & 0x1F) << 6 | (bytes[1] & 0x3F)), 2};
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (left < 3 || !continues(1) || !continues(2))
            return {0, 0};
        const auto code = static_cast<char32_t>((lead & 0x0F) << 12 | (bytes[1] & 0x3F) << 6 | (bytes[2] & 0x3F));
        if (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))
            return {0, 0};
        return {code, 3};
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (left < 4 || !continues(1) || !continues(2) || !continues(3))
            return {0, 0};
        const auto code = static_cast<char32_t>((lead & 0x07) << 18 | (bytes[1] & 0x3F) << 12 | (bytes[2] & 0x3F) << 6
                                                | (bytes[3] & 0x3F));
        if (code < 0x10000 || code > 0x10FFFF)
            return {0, 0};
        return {code, 4};
    }
    return {0, 0};
}

// `code` as UTF-8.
std::string Utf8Of(char32_t code);

// The position of the first byte of `text` that does not begin a well-formed UTF-8 character, or
// npos when it is all well-formed.
std::size_t FindInvalidUtf8(std::string_view text);

inline bool IsValidUtf8(std::string_view text)
{
    return FindInvalidUtf8(text) == std::string_view::npos;
}

} // namespace sermora
