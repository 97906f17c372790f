/*
 * Changes letter case in UTF-8 text for the Latin and Cyrillic ranges the reader handles. UpperOf
 * mirrors the inline LowerOf, and Lowered and Capitalized decode with TextCharAt and re-encode
 * with AppendUtf8Char.
 */
#include "spoken/Letters.h"

namespace sermora {

char32_t UpperOf(char32_t c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x430 && c <= 0x44F))
        return c - 0x20;
    // Maps ѐ to џ down to Ѐ to Џ, so "ё" (U+0451) becomes "Ё" (U+0401).
    if (c >= 0x450 && c <= 0x45F)
        return c - 0x50;
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c % 2 == 1)
        return c - 1;
    return c;
}

std::string Lowered(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const TextChar c = TextCharAt(utf8, at);
        AppendUtf8Char(LowerOf(c.code), out);
        at += c.length;
    }
    return out;
}

std::string Capitalized(std::string_view utf8)
{
    if (utf8.empty())
        return {};
    const TextChar first = TextCharAt(utf8, 0);
    std::string out;
    AppendUtf8Char(UpperOf(first.code), out);
    // Only the first character changes; the rest is appended as its original bytes.
    out.append(utf8.substr(first.length));
    return out;
}

} // namespace sermora
