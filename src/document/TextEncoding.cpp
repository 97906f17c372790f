/*
 * Maps each TextEncoding to its iconv name, its display name and its byte-order mark through one
 * table, and maps option names to encodings in any letter case. NamesOf finds an encoding's row by
 * a linear search, and each public lookup reads one field of that row. ByteOrderMarkLength checks
 * only the mark of the encoding it is given.
 */
#include "document/TextEncoding.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace sermora {

namespace {

struct EncodingNames {
    TextEncoding encoding;
    const char* iconv;
    std::string_view display;
    std::string_view byteOrderMark;
};

// The UTF-32 marks carry an explicit length of 4 because they hold NUL bytes: made from a plain
// literal, "\xFF\xFE\0\0" would stop at its first NUL and become the two-byte UTF-16LE mark.
constexpr std::array kEncodings = {
    EncodingNames{TextEncoding::Windows1251, "WINDOWS-1251", "Windows-1251", ""},
    EncodingNames{TextEncoding::Koi8R, "KOI8-R", "KOI8-R", ""},
    EncodingNames{TextEncoding::Utf8, "UTF-8", "UTF-8", "\xEF\xBB\xBF"},
    EncodingNames{TextEncoding::Utf16LE, "UTF-16LE", "UTF-16LE", "\xFF\xFE"},
    EncodingNames{TextEncoding::Utf16BE, "UTF-16BE", "UTF-16BE", "\xFE\xFF"},
    EncodingNames{TextEncoding::Utf32LE, "UTF-32LE", "UTF-32LE", {"\xFF\xFE\0\0", 4}},
    EncodingNames{TextEncoding::Utf32BE, "UTF-32BE", "UTF-32BE", {"\0\0\xFE\xFF", 4}},
};

// Each of the seven enumerators has a row in kEncodings, so for them the search stops on a row and
// the dereference is of a real element.
const EncodingNames& NamesOf(TextEncoding encoding)
{
    return *std::find_if(kEncodings.begin(), kEncodings.end(),
                         [encoding](const EncodingNames& names) { return names.encoding == encoding; });
}

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    // The four-iterator form of std::equal also compares lengths, so "utf8" does not match
    // "utf-8". Each char is cast to unsigned char because std::tolower needs a value an unsigned
    // char can hold.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

const char* IconvName(TextEncoding encoding)
{
    return NamesOf(encoding).iconv;
}

std::string_view DisplayName(TextEncoding encoding)
{
    return NamesOf(encoding).display;
}

std::optional<TextEncoding> EncodingNamed(std::string_view name)
{
    struct OptionName {
        std::string_view name;
        TextEncoding encoding;
    };
    // The UTF-16 and UTF-32 encodings have no option name, so EncodingNamed never returns them.
    static constexpr OptionName kOptionNames[] = {
        {"cp1251", TextEncoding::Windows1251}, {"windows-1251", TextEncoding::Windows1251},
        {"koi8-r", TextEncoding::Koi8R},       {"utf-8", TextEncoding::Utf8},
        {"utf8", TextEncoding::Utf8},
    };
    for (const OptionName& option : kOptionNames)
        if (EqualIgnoringCase(option.name, name))
            return option.encoding;
    return std::nullopt;
}

std::string_view ByteOrderMark(TextEncoding encoding)
{
    return NamesOf(encoding).byteOrderMark;
}

std::size_t ByteOrderMarkLength(std::string_view bytes, TextEncoding encoding)
{
    const std::string_view mark = ByteOrderMark(encoding);
    // Bytes that begin with the UTF-32LE mark also begin with the UTF-16LE one, so asking for
    // Utf16LE gives 2 for them. For UTF-8, "\xEF\xBB\xBFabc" gives 3.
    return !mark.empty() && bytes.starts_with(mark) ? mark.size() : 0;
}

} // namespace sermora
