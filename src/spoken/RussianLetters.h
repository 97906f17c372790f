#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace sermora {

// The letters А to я, Ё and ё by the second byte of their UTF-8 (0x80 to 0xBF) after the lead
// byte 0xD0 and 0xD1: а to я as 0 to 31 whatever their case, ё as kSmallYo, none as kNoLetter.
inline constexpr unsigned char kNoLetter = 0xFF;
inline constexpr unsigned char kSmallYo = 0x40;
inline constexpr unsigned char kSmallE = 5;

constexpr std::array<std::array<unsigned char, 64>, 2> RussianLetters()
{
    std::array<std::array<unsigned char, 64>, 2> letters{};
    for (auto& row : letters)
        row.fill(kNoLetter);
    for (unsigned next = 0x90; next <= 0xBF; ++next) // А to Я, а to п after 0xD0
        letters[0][next - 0x80] = static_cast<unsigned char>(next < 0xB0 ? next - 0x90 : next - 0xB0);
    for (unsigned next = 0x80; next <= 0x8F; ++next) // р to я after 0xD1
        letters[1][next - 0x80] = static_cast<unsigned char>(next - 0x80 + 16);
    letters[0][0x01] = kSmallYo; // Ё
    letters[1][0x11] = kSmallYo; // ё
    return letters;
}
inline constexpr std::array<std::array<unsigned char, 64>, 2> kRussianLetters = RussianLetters();

// The letter А to я (0 to 31) or ё (kSmallYo) whose two bytes are at `at`, or kNoLetter.
constexpr unsigned char RussianLetterAt(std::string_view text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    const auto next = static_cast<unsigned char>(text[at + 1]);
    if ((lead & 0xFE) != 0xD0 || (next & 0xC0) != 0x80)
        return kNoLetter;
    return kRussianLetters[lead & 1][next & 0x3F];
}

// Moves `at` past the letters А to я, Ё and ё from it, the most of every Russian word, read
// without decoding its characters, and tells whether they hold е and ё.
inline void SkipRussianLetters(std::string_view text, std::size_t& at, bool& e, bool& yo)
{
    while (at + 1 < text.size()) {
        const unsigned char letter = RussianLetterAt(text, at);
        if (letter == kNoLetter)
            return;
        yo = yo || letter == kSmallYo;
        e = e || letter == kSmallE;
        at += 2;
    }
}

} // namespace sermora
