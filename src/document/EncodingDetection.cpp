#include "document/EncodingDetection.h"

#include "document/Iconv.h"
#include "document/Utf8.h"

#include <array>
#include <cstdint>

namespace sermora {

namespace {

// How often each letter of the Russian alphabet occurs in Russian prose, per ten thousand letters
// (the Russian National Corpus), in alphabetical order with ё after е.
constexpr std::array<int, 33> kLetterFrequencies = {
    801, 159, 454, 170, 298, 845, 4,   94,  165, 735, 121, 349, 440, 321, 670, 1097, 281,
    473, 547, 626, 262, 26,  97,  48,  144, 73,  36,  4,   190, 174, 32,  64,  201,
};

// The place of a Cyrillic letter in the alphabet, either case, ё after е; -1 for any other
// character.
int AlphabetIndex(char32_t code)
{
    if (code == 0x0401 || code == 0x0451) // Ё ё
        return 6;
    if (code >= 0x0410 && code <= 0x044F) {
        const int index = static_cast<int>((code - 0x0410) % 32);
        return index < 6 ? index : index + 1;
    }
    return -1;
}

// How Russian the text's bytes look when read in `encoding`: the sum over its bytes of the
// frequency of the letter each stands for there.
std::uint64_t RussianScore(const std::array<std::uint64_t, 256>& byteCounts, TextEncoding encoding)
{
    Iconv toUtf8("UTF-8", IconvName(encoding));
    std::uint64_t score = 0;
    for (int byte = 0x80; byte < 0x100; ++byte) {
        if (byteCounts[static_cast<std::size_t>(byte)] == 0)
            continue;
        const char c = static_cast<char>(byte);
        std::string_view in(&c, 1);
        std::string utf8;
        if (toUtf8.Append(in, utf8) != 0)
            continue;
        const int letter = AlphabetIndex(FirstUtf8Char(utf8).code);
        if (letter >= 0)
            score += byteCounts[static_cast<std::size_t>(byte)]
                     * static_cast<std::uint64_t>(kLetterFrequencies[static_cast<std::size_t>(letter)]);
    }
    return score;
}

} // namespace

DetectedEncoding DetectEncoding(std::string_view bytes)
{
    for (TextEncoding unicode : {TextEncoding::Utf8, TextEncoding::Utf16LE, TextEncoding::Utf16BE})
        if (ByteOrderMarkLength(bytes, unicode) > 0)
            return {unicode, "byte-order mark"};
    // The first NUL ends a text file: what follows it is no part of the text.
    const std::string_view text = bytes.substr(0, bytes.find('\0'));
    if (IsValidUtf8(text))
        return {TextEncoding::Utf8, "well-formed UTF-8"};

    std::array<std::uint64_t, 256> byteCounts{};
    for (const char c : text)
        ++byteCounts[static_cast<unsigned char>(c)];
    const std::uint64_t windows1251 = RussianScore(byteCounts, TextEncoding::Windows1251);
    const std::uint64_t koi8r = RussianScore(byteCounts, TextEncoding::Koi8R);
    if (koi8r > windows1251)
        return {TextEncoding::Koi8R, "not UTF-8; its letters read as Russian in KOI8-R better than in Windows-1251"};
    return {TextEncoding::Windows1251, "not UTF-8; its letters read as Russian in Windows-1251 at least as well as in KOI8-R"};
}

} // namespace sermora
