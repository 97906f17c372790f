// Conversion between UTF-8 and the program's code page, Windows-1251.

#include "CaseName.h"

#include "document/CodePage.h"
#include "document/Errors.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace sermora {
namespace {

// One row of the conversion table: a display name, the text in UTF-8 and the bytes expected in the
// program code page.
struct ConversionCase {
    const char* name;
    std::string utf8;
    std::string windows1251;
};

// Lets gtest name a failing row by `name` instead of dumping the struct's bytes.
void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }

class ToProgramCodePage : public testing::TestWithParam<ConversionCase> {};

TEST_P(ToProgramCodePage, ConvertsOrTransliterates)
{
    // Valid UTF-8 never fails here: characters the code page lacks come out as plain letters or
    // '?', as the rows show.
    EXPECT_EQ(Utf8ToProgramCodePage(GetParam().utf8), GetParam().windows1251);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ToProgramCodePage,
    testing::Values(ConversionCase{"Ascii", "Microsoft Irina", "Microsoft Irina"},
                    ConversionCase{"Cyrillic", "Привет, Ёж", "\xCF\xF0\xE8\xE2\xE5\xF2, \xA8\xE6"},
                    ConversionCase{"EmDashAndEuro", "— €", "\x97 \x88"},
                    ConversionCase{"AccentedLetterBecomesPlain", "café", "cafe"},
                    ConversionCase{"EmojiBecomesQuestionMark", "a😀b", "a?b"},
                    ConversionCase{"Empty", "", ""}),
    sermora::test::CaseName());

// Each row pairs a case name, which the name generator below uses, with bytes that are not valid
// UTF-8.
class InvalidUtf8 : public testing::TestWithParam<std::pair<const char*, std::string>> {};

TEST_P(InvalidUtf8, IsRejected)
{
    EXPECT_FALSE(IsValidUtf8(GetParam().second));
    // Invalid input must throw EConvertError rather than be converted with substitutes.
    EXPECT_THROW(Utf8ToProgramCodePage(GetParam().second), EConvertError);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, InvalidUtf8,
    testing::Values(std::pair{"LoneContinuationByte", std::string("a\x80")},
                    std::pair{"TruncatedSequence", std::string("\xD0")},
                    std::pair{"OverlongEncoding", std::string("\xC0\xAF")},
                    std::pair{"Surrogate", std::string("\xED\xA0\x80")},
                    std::pair{"BeyondUnicode", std::string("\xF4\x90\x80\x80")},
                    std::pair{"Windows1251Bytes", std::string("\xCF\xF0\xE8")}),
    [](const auto& row) { return std::string(row.param.first); });

TEST(ProgramCodePage, EveryDefinedByteRoundTripsThroughUtf8)
{
    for (int byte = 1; byte < 256; ++byte) {
        if (byte == 0x98) // the one byte Windows-1251 leaves undefined
            continue;
        const std::string text(1, static_cast<char>(byte));
        // Bytes 1 to 255 except the undefined one, 254 in all, must each give valid UTF-8 that
        // converts back to the same single byte.
        const std::string utf8 = ProgramCodePageToUtf8(text);
        EXPECT_TRUE(IsValidUtf8(utf8)) << byte;
        EXPECT_EQ(Utf8ToProgramCodePage(utf8), text) << byte;
    }
    // The undefined byte does not throw on the way out: it becomes a fixed three-byte sequence,
    // while the 'a' before it passes unchanged.
    EXPECT_EQ(ProgramCodePageToUtf8("a\x98"), "a\xEF\xBF\xBD");
}

} // namespace
} // namespace sermora
