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
