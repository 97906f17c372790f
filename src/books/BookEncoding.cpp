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
    for (std::size_t at = 0; at < bytes.size();) {
        const Utf8Char c = NextUtf8Char(bytes, at);
        if (c.length == 0) {
            ++signs.invalidBytes;
            ++at;
            continue;
        }
        signs.wideCharacters += c.length > 1;
        signs.cyrillicLetters += c.code >= 0x0400 && c.code <= 0x04FF;
        at += c.length;
    }
    return signs;
}

} // namespace

std::optional<TextEncoding> RealEncoding(std::string_view bytes, std::string_view declared)
{
    if (DetectWideEncoding(bytes))
        return std::nullopt;
    bytes.remove_prefix(ByteOrderMarkLength(bytes, TextEncoding::Utf8));
    const bool declaresUtf8 = declared.empty() || NamesUtf8(declared);
    // What nearly every book is, told in one pass.
    if (declaresUtf8 && IsValidUtf8(bytes))
        return std::nullopt;
    const Utf8Signs utf8 = SignsOfUtf8(bytes);
    if (declaresUtf8)
        return utf8.AreUtf8() ? std::nullopt : std::optional(DetectRussianCodePage(bytes).encoding);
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
