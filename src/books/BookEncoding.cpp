#include "books/BookEncoding.h"

#include "document/EncodingDetection.h"
#include "document/Errors.h"
#include "document/Iconv.h"
#include "document/Utf8.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace sermora {

namespace {

bool NamesUtf8(std::string_view name)
{
    std::string lower(name);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "utf-8" || lower == "utf8";
}

// The bytes a code page of one byte a character lacks; nothing for an encoding of more bytes a
// character, or one iconv does not know.
std::optional<std::array<bool, 256>> LackedBytes(std::string_view encoding)
{
    std::optional<Iconv> toUtf8;
    try {
        toUtf8.emplace("UTF-8", std::string(encoding).c_str());
    } catch (const EConvertError&) {
        return std::nullopt;
    }
    std::array<bool, 256> lacked{};
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        std::string_view in(&c, 1);
        std::string out;
        const int result = toUtf8->Append(in, out);
        // A byte that begins a sequence of more.
        if (result == EINVAL || (result == 0 && out.empty()))
            return std::nullopt;
        lacked[static_cast<std::size_t>(byte)] = result != 0;
    }
    return lacked;
}

// What of UTF-8 bytes show: the characters of more than one byte they hold, the Cyrillic letters
// among them, and the bytes that begin none.
struct Utf8Signs {
    std::size_t wideCharacters = 0;
    std::size_t cyrillicLetters = 0;
    std::size_t invalidBytes = 0;

    // UTF-8 with a few stray bytes is UTF-8 still; text in a code page of one byte a character
    // forms a well-formed character of two bytes only by chance.
    bool AreUtf8() const { return wideCharacters > invalidBytes; }
};

Utf8Signs SignsOfUtf8(std::string_view bytes)
{
    Utf8Signs signs;
    for (;;) {
        const std::size_t invalid = FindInvalidUtf8(bytes);
        // In well-formed UTF-8 every byte from 0xC0 on leads a character, 0xD0 to 0xD3 one of
        // U+0400 to U+04FF.
        for (const char c : bytes.substr(0, invalid)) {
            const auto byte = static_cast<unsigned char>(c);
            signs.wideCharacters += byte >= 0xC0;
            signs.cyrillicLetters += byte >= 0xD0 && byte <= 0xD3;
        }
        if (invalid == std::string_view::npos)
            return signs;
        ++signs.invalidBytes;
        bytes.remove_prefix(invalid + 1);
    }
}

} // namespace

std::optional<TextEncoding> RealEncoding(std::string_view bytes, std::string_view declared)
{
    if (DetectWideEncoding(bytes))
        return std::nullopt;
    bytes.remove_prefix(ByteOrderMarkLength(bytes, TextEncoding::Utf8));
    const Utf8Signs utf8 = SignsOfUtf8(bytes);
    if (declared.empty() || NamesUtf8(declared))
        return utf8.invalidBytes == 0 || utf8.AreUtf8() ? std::nullopt
                                                          : std::optional(DetectRussianCodePage(bytes).encoding);
    const std::optional<std::array<bool, 256>> lacked = LackedBytes(declared);
    if (!lacked)
        return std::nullopt;
    if (utf8.AreUtf8() && utf8.cyrillicLetters > 0)
        return TextEncoding::Utf8;
    const bool fits = std::none_of(bytes.begin(), bytes.end(),
                                   [&](char c) { return (*lacked)[static_cast<unsigned char>(c)]; });
    if (fits)
        return std::nullopt;
    if (utf8.AreUtf8())
        return TextEncoding::Utf8;
    const TextEncoding told = DetectRussianCodePage(bytes).encoding;
    return told == EncodingNamed(declared) ? std::nullopt : std::optional(told);
}

std::string MistakenEncodingText(std::string_view declared, TextEncoding real)
{
    const std::string name(DisplayName(real));
    const std::string declaration =
        declared.empty() ? "declares no encoding, which makes it UTF-8," : "declares " + std::string(declared);
    return declaration + " but is " + name + "; read as " + name;
}

} // namespace sermora
