#pragma once

#include "document/TextEncoding.h"

#include <array>
#include <cstdint>

namespace sermora {

// The characters of a single-byte code page, Windows-1251 or KOI8-R, looked up both ways by
// table: the passes read and write text in them a byte at a time, far faster than iconv does
// for runs of a few bytes.
class SingleByteCode {
public:
    // The character of each byte from 0x80 on; 0 for a byte the code page leaves undefined.
    using UpperHalf = std::array<char16_t, 128>;
    explicit SingleByteCode(const UpperHalf& upper);

    // The character `byte` stands for; none for a byte the code page leaves undefined.
    static constexpr char32_t kNone = 0xFFFFFFFF;
    char32_t CharOf(unsigned char byte) const { return chars_[byte]; }

    // The byte of `code`, or -1 when the code page lacks it.
    int ByteOf(char32_t code) const
    {
        if (code < 0x80)
            return static_cast<int>(code);
        if (code >= 0x10000)
            return -1;
        const std::uint8_t page = pageOf_[code >> 8];
        return static_cast<int>(pages_[page][code & 0xFF]) - 1;
    }

    // Unicode's tag characters, U+E0000 to U+E007F, which iconv drops without a word where a
    // code page lacks them: the text they tag reads the same without them.
    static bool IsDropped(char32_t code) { return code >> 7 == 0xE0000 >> 7; }

private:
    std::array<char32_t, 256> chars_{};
    // The characters above ASCII lie on few pages of 256 codes (Cyrillic, punctuation, box
    // drawing): the pages that hold any, each byte stored plus one so that 0 means none, and
    // page 0 of the table for every page that holds none.
    std::array<std::uint8_t, 256> pageOf_{};
    std::array<std::array<std::uint16_t, 256>, 8> pages_{};
};

// The table of `encoding`, which must be Windows-1251 or KOI8-R.
const SingleByteCode& SingleByteCodeOf(TextEncoding encoding);

} // namespace sermora
