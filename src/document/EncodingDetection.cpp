#include "document/EncodingDetection.h"

#include "document/SingleByteCode.h"
#include "document/Utf8.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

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
    const SingleByteCode& code = SingleByteCodeOf(encoding);
    std::uint64_t score = 0;
    for (int byte = 0x80; byte < 0x100; ++byte) {
        if (byteCounts[static_cast<std::size_t>(byte)] == 0)
            continue;
        const int letter = AlphabetIndex(code.CharOf(static_cast<unsigned char>(byte)));
        if (letter >= 0)
            score += byteCounts[static_cast<std::size_t>(byte)]
                     * static_cast<std::uint64_t>(kLetterFrequencies[static_cast<std::size_t>(letter)]);
    }
    return score;
}

// How much of a file shows where its NUL bytes fall: its beginning tells as well as the whole.
constexpr std::size_t kWideSampleBytes = 64 * 1024;

// Whether the code units of `sample` look like those of text in the little-endian encoding
// `littleEndian` or the big-endian `bigEndian`, each `unitSize` bytes, and in which: at least
// `share` of them, and two, have NUL bytes in their high half only, and next to none in their low
// half only.
std::optional<TextEncoding> ByteOrderOfNuls(std::string_view sample, std::size_t unitSize, double share,
                                            TextEncoding littleEndian, TextEncoding bigEndian)
{
    const std::size_t half = unitSize / 2;
    const auto isNul = [](std::string_view bytes) { return bytes.find_first_not_of('\0') == std::string_view::npos; };
    std::size_t little = 0;
    std::size_t big = 0;
    const std::size_t units = sample.size() / unitSize;
    for (std::size_t at = 0; at + unitSize <= sample.size(); at += unitSize) {
        const bool lowNul = isNul(sample.substr(at, half));
        const bool highNul = isNul(sample.substr(at + half, half));
        little += highNul && !lowNul;
        big += lowNul && !highNul;
    }
    const std::size_t most = std::max(little, big);
    if (most < 2 || static_cast<double>(most) < share * static_cast<double>(units) || std::min(little, big) > most / 16)
        return std::nullopt;
    return little > big ? littleEndian : bigEndian;
}

} // namespace

std::optional<DetectedEncoding> DetectWideEncoding(std::string_view bytes)
{
    // A UTF-32LE mark begins with that of UTF-16LE.
    for (TextEncoding unicode :
         {TextEncoding::Utf32LE, TextEncoding::Utf32BE, TextEncoding::Utf16LE, TextEncoding::Utf16BE})
        if (ByteOrderMarkLength(bytes, unicode) > 0)
            return DetectedEncoding{unicode, "byte-order mark"};
    const std::string_view sample = bytes.substr(0, kWideSampleBytes);
    // UTF-32 first: read in halves, its ASCII characters look like those of UTF-16.
    std::optional<TextEncoding> wide =
        ByteOrderOfNuls(sample, 4, 0.5, TextEncoding::Utf32LE, TextEncoding::Utf32BE);
    if (!wide)
        wide = ByteOrderOfNuls(sample, 2, 0.125, TextEncoding::Utf16LE, TextEncoding::Utf16BE);
    if (!wide)
        return std::nullopt;
    return DetectedEncoding{*wide, "no byte-order mark; its NUL bytes fall where " + std::string(DisplayName(*wide))
                                       + " has them"};
}

DetectedEncoding DetectRussianCodePage(std::string_view bytes)
{
    std::array<std::uint64_t, 256> byteCounts{};
    for (const char c : bytes)
        ++byteCounts[static_cast<unsigned char>(c)];
    const std::uint64_t windows1251 = RussianScore(byteCounts, TextEncoding::Windows1251);
    const std::uint64_t koi8r = RussianScore(byteCounts, TextEncoding::Koi8R);
    if (koi8r > windows1251)
        return {TextEncoding::Koi8R, "its letters read as Russian in KOI8-R better than in Windows-1251"};
    return {TextEncoding::Windows1251, "its letters read as Russian in Windows-1251 at least as well as in KOI8-R"};
}

std::optional<DetectedEncoding> DetectEncodingBeforeUtf8(std::string_view bytes)
{
    if (ByteOrderMarkLength(bytes, TextEncoding::Utf8) > 0)
        return DetectedEncoding{TextEncoding::Utf8, "byte-order mark"};
    if (std::optional<DetectedEncoding> wide = DetectWideEncoding(bytes))
        return wide;
    // The first NUL ends a text file: what follows it is no part of the text.
    const std::string_view text = bytes.substr(0, bytes.find('\0'));
    // ASCII reads the same in all three: a tie, which goes to the program's own code page, so
    // that such a text keeps the window's Windows-1251 run byte for byte.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return DetectedEncoding{TextEncoding::Windows1251, "only ASCII characters, the same in every encoding"};
    return std::nullopt;
}

DetectedEncoding DetectEncodingOfNonUtf8(std::string_view text)
{
    DetectedEncoding codePage = DetectRussianCodePage(text);
    codePage.reason.insert(0, "not UTF-8; ");
    return codePage;
}

DetectedEncoding DetectedUtf8()
{
    return {TextEncoding::Utf8, "well-formed UTF-8"};
}

DetectedEncoding DetectEncoding(std::string_view bytes)
{
    if (std::optional<DetectedEncoding> told = DetectEncodingBeforeUtf8(bytes))
        return std::move(*told);
    const std::string_view text = bytes.substr(0, bytes.find('\0'));
    return IsValidUtf8(text) ? DetectedUtf8() : DetectEncodingOfNonUtf8(text);
}

} // namespace sermora
