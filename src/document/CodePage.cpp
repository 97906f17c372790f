#include "document/CodePage.h"

#include "document/Errors.h"

#include <cerrno>
#include <clocale>
#include <iconv.h>
#include <locale.h>

namespace sermora {

namespace {

// One iconv conversion descriptor, closed when it goes out of scope.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from))
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw EConvertError(std::string("No conversion from ") + from + " to " + to);
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts `input`; `onInvalid` is called for a byte the input encoding does not define, which
    // it either replaces (returning the replacement) or rejects by throwing.
    template <typename OnInvalid>
    std::string Convert(std::string_view input, OnInvalid onInvalid)
    {
        std::string output;
        output.resize(input.size() * 2 + 16);
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        char* out = output.data();
        std::size_t outLeft = output.size();
        while (inLeft > 0) {
            if (iconv(cd_, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1))
                break;
            if (errno == E2BIG) {
                const std::size_t used = static_cast<std::size_t>(out - output.data());
                output.resize(output.size() * 2);
                out = output.data() + used;
                outLeft = output.size() - used;
            } else if (errno == EILSEQ || errno == EINVAL) {
                const std::string replacement = onInvalid();
                const std::size_t used = static_cast<std::size_t>(out - output.data());
                output.resize(used);
                output += replacement;
                output.resize(output.size() + inLeft * 2 + 16);
                out = output.data() + used + replacement.size();
                outLeft = output.size() - used - replacement.size();
                ++in;
                --inLeft;
            } else {
                throw EConvertError("Text conversion failed");
            }
        }
        output.resize(static_cast<std::size_t>(out - output.data()));
        return output;
    }

private:
    iconv_t cd_;
};

} // namespace

bool IsValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length;
        char32_t minimum;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            minimum = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            minimum = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            minimum = 0x10000;
        } else {
            return false;
        }
        if (text.size() - i < length)
            return false;
        char32_t code = c & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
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
    Converter converter((std::string(kProgramCodePage) + "//TRANSLIT").c_str(), "UTF-8");
    return converter.Convert(utf8, [] { return std::string("?"); });
}

std::string ProgramCodePageToUtf8(std::string_view text)
{
    Converter converter("UTF-8", kProgramCodePage);
    return converter.Convert(text, [] { return std::string("\xEF\xBF\xBD"); });
}

} // namespace sermora
