#include "document/CodePage.h"

#include "document/Errors.h"
#include "document/Iconv.h"
#include "document/SingleByteCode.h"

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
    const SingleByteCode& program = SingleByteCodeOf(TextEncoding::Windows1251);
    std::string utf8;
    utf8.reserve(text.size() * 2);
    for (const char byte : text) {
        const char32_t code = program.CharOf(static_cast<unsigned char>(byte));
        utf8 += Utf8Of(code == SingleByteCode::kNone ? 0xFFFD : code);
    }
    return utf8;
}

} // namespace sermora
