#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sermora {

// A character of UTF-8 text and its length in bytes; a malformed byte reads as U+FFFD, one byte
// long, so hostile text never stops the walk.
struct TextChar {
    char32_t code;
    std::size_t length;
};
// The letters of the text are read for each word of each line: these are inline.
inline TextChar TextCharAt(std::string_view utf8, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return {lead, 1};
    // The letters of the Cyrillic block up to я and ё, which almost every character of a Russian
    // text is, without the checks below.
    if ((lead == 0xD0 || lead == 0xD1) && at + 1 < utf8.size() && (byte(at + 1) & 0xC0) == 0x80)
        return {static_cast<char32_t>(((lead & 0x1F) << 6) | (byte(at + 1) & 0x3F)), 2};
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || at + length > utf8.size())
        return {0xFFFD, 1};
    char32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return {0xFFFD, 1};
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return {0xFFFD, 1};
    return {code, length};
}

inline bool IsCyrillicLetter(char32_t c)
{
    return c >= 0x400 && c <= 0x4FF && !(c >= 0x482 && c <= 0x489);
}

inline bool IsLatinLetter(char32_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

inline bool IsSuperscriptDigit(char32_t c)
{
    return c == 0xB9 || c == 0xB2 || c == 0xB3 || (c >= 0x2070 && c <= 0x2079);
}

// The combining acute and grave accents that mark a stressed vowel.
inline bool IsStressMark(char32_t c)
{
    return c == 0x301 || c == 0x300;
}

inline bool IsSpaceChar(char32_t c)
{
    return c == ' ' || c == '\t' || c == 0xA0 || (c >= 0x2000 && c <= 0x200B) || c == 0x202F;
}

inline char32_t LowerOf(char32_t c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x410 && c <= 0x42F))
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c % 2 == 0)
        return c + 1; // Latin Extended-A pairs its capitals with the next code (Œ œ, Ł ł)
    return c;
}

inline bool IsCapital(char32_t c)
{
    return LowerOf(c) != c;
}

char32_t UpperOf(char32_t c);

// Appends `c` to `out` as UTF-8.
inline void AppendUtf8Char(char32_t c, std::string& out)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        const char bytes[] = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
        out.append(bytes, 2);
    } else if (c < 0x10000) {
        const char bytes[] = {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                              static_cast<char>(0x80 | (c & 0x3F))};
        out.append(bytes, 3);
    } else {
        const char bytes[] = {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
                              static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
        out.append(bytes, 4);
    }
}

// `utf8` in small letters, or with its first letter a capital.
std::string Lowered(std::string_view utf8);
std::string Capitalized(std::string_view utf8);

} // namespace sermora
