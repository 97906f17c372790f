#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace sermora {

// The three character classes of the dialogue rules, as sets of Windows-1251 byte values. Every
// test is made on the byte as an unsigned value: Cyrillic letters lie above 0x7F.
class CharClass {
public:
    constexpr bool Contains(unsigned char c) const { return members_[c]; }

    // Members given as inclusive ranges of byte values.
    struct Range {
        unsigned char first;
        unsigned char last;
    };
    template <std::size_t N>
    static constexpr CharClass Of(const Range (&ranges)[N])
    {
        CharClass result;
        for (const Range& range : ranges)
            for (unsigned c = range.first; c <= range.last; ++c)
                result.members_[c] = true;
        return result;
    }

private:
    std::array<bool, 256> members_{};
};

// The straight double quote, the digits, the Latin letters, the opening guillemet and the Cyrillic
// letters А-я (not Ё and ё): what a line's first word begins with.
inline constexpr CharClass StartChars =
    CharClass::Of({{0x22, 0x22}, {0x30, 0x39}, {0x41, 0x5A}, {0x61, 0x7A}, {0xAB, 0xAB}, {0xC0, 0xFF}});

// StartChars and the closing guillemet: what a word is made of.
inline constexpr CharClass WordChars = CharClass::Of(
    {{0x22, 0x22}, {0x30, 0x39}, {0x41, 0x5A}, {0x61, 0x7A}, {0xAB, 0xAB}, {0xBB, 0xBB}, {0xC0, 0xFF}});

// ! , . : ? — the punctuation after which a dash changes between speech and narration.
inline constexpr CharClass ClauseEndChars = CharClass::Of({{0x21, 0x21}, {0x2C, 0x2C}, {0x2E, 0x2E}, {0x3A, 0x3A}, {0x3F, 0x3F}});

// The marker the passes put where the voice is to change, and the em dash that replaces it (in
// UTF-8 for the outputs that write it so).
inline constexpr char kMarker = '%';
inline constexpr char kEmDash = '\x97';
inline constexpr std::string_view kEmDashUtf8 = "\xE2\x80\x94";

} // namespace sermora
