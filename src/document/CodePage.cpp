#include "document/CodePage.h"

#include "document/Errors.h"
#include "document/Iconv.h"

#include <clocale>
#include <locale.h>

namespace sermora {

namespace {

// Converts `input` with `converter`; `onInvalid` is called for a byte the conversion cannot take,
// which it either replaces (returning the replacement) or rejects by throwing.
template <typename OnInvalid>
std::string Convert(Iconv& converter, std::string_view input, OnInvalid onInvalid)
{
    std::string output;
    while (converter.Append(input, output) != 0) {
        output += onInvalid();
        input.remove_prefix(1);
    }
    return output;
}

} // namespace

std::size_t FindInvalidUtf8(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = bytes[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        // Two-byte characters, Cyrillic letters among them, need no more than this.
        if (c >= 0xC2 && c <= 0xDF) {
            if (i + 1 == text.size() || (bytes[i + 1] & 0xC0) != 0x80)
                return i;
            i += 2;
            continue;
        }
        std::size_t length;
        char32_t minimum;
        if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            minimum = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            minimum = 0x10000;
        } else {
            return i;
        }
        if (text.size() - i < length)
            return i;
        char32_t code = c & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char next = bytes[i + k];
            if ((next & 0xC0) != 0x80)
                return i;
            code = (code << 6) | (next & 0x3F);
        }
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return i;
        i += length;
    }
    return std::string_view::npos;
}

bool IsValidUtf8(std::string_view text)
{
    return FindInvalidUtf8(text) == std::string_view::npos;
}

namespace {

// glibc transliterates by the tables of the thread's character type locale, and the "C" locale a
// program starts in has almost none ("é" would become "?"). C.UTF-8 has them; it is used for the
// conversion only, on this thread, without touching the program's own locale.
class TransliterationLocale {
public:
    TransliterationLocale() : locale_(newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr))
    {
        if (locale_ != nullptr)
            previous_ = uselocale(locale_);
    }
    ~TransliterationLocale()
    {
        if (locale_ != nullptr) {
            uselocale(previous_);
            freelocale(locale_);
        }
    }
    TransliterationLocale(const TransliterationLocale&) = delete;
    TransliterationLocale& operator=(const TransliterationLocale&) = delete;

private:
    locale_t locale_;
    locale_t previous_ = nullptr;
};

} // namespace

std::string Utf8ToProgramCodePage(std::string_view utf8)
{
    if (!IsValidUtf8(utf8))
        throw EConvertError("Invalid UTF-8 text");
    const TransliterationLocale locale;
    // Transliteration gives a close equivalent, or "?" where it knows none.
    Iconv converter((std::string(kProgramCodePage) + "//TRANSLIT").c_str(), "UTF-8");
    return Convert(converter, utf8, [] { return std::string("?"); });
}

std::string ProgramCodePageToUtf8(std::string_view text)
{
    Iconv converter("UTF-8", kProgramCodePage);
    return Convert(converter, text, [] { return std::string("\xEF\xBF\xBD"); });
}

} // namespace sermora
