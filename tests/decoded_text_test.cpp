// Text of every encoding the command line reads, made into the program's code page with the
// characters Windows-1251 lacks kept aside, and written back; telling the encoding of a file.

#include "CaseName.h"
#include "EncodedText.h"

#include "document/CodePage.h"
#include "document/DecodedText.h"
#include "document/EncodingDetection.h"
#include "document/Errors.h"
#include "document/TextEncoder.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace sermora {
namespace {

using test::ContentOf;
using test::FileBytes;
using test::FromUtf8;

// Copies the list line by line into a std::vector so gtest can compare and print whole texts with
// EXPECT_EQ. An empty list gives an empty vector.
std::vector<std::string> LinesOf(const TStringList& list)
{
    std::vector<std::string> lines;
    for (TStringList::Index i = 0; i < list.Count(); ++i)
        lines.push_back(list.Get(i));
    return lines;
}

// ---- Decoding ------------------------------------------------------------------------------

struct EncodingCase {
    // The case's name, which PrintTo and CaseName use in place of the raw byte fields.
    const char* name;
    TextEncoding encoding;
    // The bytes put before the text, or empty for none. It is a string_view with an explicit
    // length because the UTF-32 marks contain zero bytes, and a plain C string would end at the
    // first of them.
    std::string_view byteOrderMark;
};

// Lets gtest print the case by its name instead of dumping its fields.
void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }

class DecodeEachEncoding : public testing::TestWithParam<EncodingCase> {};

// Whatever the encoding, a text Windows-1251 can hold becomes exactly its Windows-1251 lines.
TEST_P(DecodeEachEncoding, GivesTheWindows1251Lines)
{
    // The empty line and the tab check that blank lines and control characters come through
    // decoding unchanged.
    const std::vector<std::string> utf8 = {"— Привет, — сказал он. Ёлка «ель»…", "", "\tТаб и 100% № 5", "Latin abc"};
    std::vector<std::string> windows1251;
    for (const std::string& line : utf8)
        windows1251.push_back(Utf8ToProgramCodePage(line));
    const TextEncoding encoding = GetParam().encoding;
    // KOI8-R has no dashes, guillemets, ellipsis or number sign of its own.
    const bool koi8 = encoding == TextEncoding::Koi8R;
    // KOI8-R gets a cut text: hyphens stand for the dashes, and the parts after the guillemets and
    // the number sign are dropped. This keeps the expected lines to characters that encoding
    // holds.
    const std::vector<std::string> text = koi8 ? std::vector<std::string>{"- Привет, - сказал он. Ёлка", "", "\tТаб и 100%"}
                                               : utf8;
    std::vector<std::string> expected;
    for (const std::string& line : text)
        expected.push_back(Utf8ToProgramCodePage(line));

    // The file is the text lines in the case's encoding, after the case's mark. DecodeText must
    // strip the mark, report it and give back the lines without their line ends.
    const DecodedText decoded = DecodeText(ContentOf(FileBytes(text, encoding, GetParam().byteOrderMark)), encoding);

    EXPECT_EQ(LinesOf(decoded.lines), expected);
    EXPECT_TRUE(decoded.foreign.empty());
    // The flag must be true exactly when the case put a mark before the text.
    EXPECT_EQ(decoded.byteOrderMark, !GetParam().byteOrderMark.empty());
    EXPECT_EQ(decoded.encoding, encoding);
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, DecodeEachEncoding,
    testing::Values(EncodingCase{"Windows1251", TextEncoding::Windows1251, ""},
                    EncodingCase{"Koi8R", TextEncoding::Koi8R, ""}, EncodingCase{"Utf8", TextEncoding::Utf8, ""},
                    EncodingCase{"Utf8WithByteOrderMark", TextEncoding::Utf8, "\xEF\xBB\xBF"},
                    EncodingCase{"Utf16LE", TextEncoding::Utf16LE, "\xFF\xFE"},
                    EncodingCase{"Utf16BE", TextEncoding::Utf16BE, "\xFE\xFF"},
                    EncodingCase{"Utf32LE", TextEncoding::Utf32LE, {"\xFF\xFE\0\0", 4}},
                    EncodingCase{"Utf32BE", TextEncoding::Utf32BE, {"\0\0\xFE\xFF", 4}}),
    sermora::test::CaseName());

// Each character outside Windows-1251 is left in its line as one byte 0x98. It is also recorded as
// {line, column, code point}, in reading order. The emoji is four UTF-8 bytes but takes only
// column 8 ("приве", the mark, "т", a space), so columns count code-page bytes. The empty third
// line adds no entry.
TEST(DecodeText, KeepsCharactersWindows1251LacksAsideInOrder)
{
    // é, a stress mark, an emoji outside the BMP, and a KOI8-R box drawing character.
    const std::string utf8 = "Café\r\nприве\xCC\x81т 😀\r\n\r\n║ é";
    const DecodedText decoded = DecodeText(ContentOf(utf8), TextEncoding::Utf8);

    EXPECT_EQ(LinesOf(decoded.lines), (std::vector<std::string>{"Caf\x98", Utf8ToProgramCodePage("приве") + "\x98"
                                                                + Utf8ToProgramCodePage("т ") + "\x98",
                                                                "", "\x98 \x98"}));
    EXPECT_EQ(decoded.foreign, (std::vector<ForeignChar>{
                                   {0, 3, U'é'}, {1, 5, 0x0301}, {1, 8, 0x1F600}, {3, 0, U'║'}, {3, 2, U'é'}}));
}

TEST(DecodeText, KeepsKoi8rCharactersWindows1251Lacks)
{
    const DecodedText decoded = DecodeText(ContentOf(FromUtf8("Да ║ ≈\r\n", TextEncoding::Koi8R)), TextEncoding::Koi8R);

    EXPECT_EQ(LinesOf(decoded.lines), (std::vector<std::string>{Utf8ToProgramCodePage("Да ") + "\x98 \x98"}));
    EXPECT_EQ(decoded.foreign, (std::vector<ForeignChar>{{0, 3, U'║'}, {0, 5, U'≈'}}));
}

TEST(DecodeText, TakesWindows1251BytesAsTheyAre)
{
    // A byte-order mark and the undefined byte 0x98 are just bytes of such a text.
    const DecodedText decoded = DecodeText(ContentOf("\xEF\xBB\xBFx\x98y\r\nz"), TextEncoding::Windows1251);

    EXPECT_EQ(LinesOf(decoded.lines), (std::vector<std::string>{"\xEF\xBB\xBFx\x98y", "z"}));
    EXPECT_TRUE(decoded.foreign.empty());
    EXPECT_FALSE(decoded.byteOrderMark);
}

TEST(DecodeText, EndsAtTheFirstNulCharacter)
{
    // The two bytes after the NUL are no valid UTF-8, yet no error is raised, so decoding stops at
    // the NUL before looking at them.
    EXPECT_EQ(LinesOf(DecodeText(ContentOf(std::string("a\r\nb\0\xFF\xFE", 7)), TextEncoding::Utf8).lines),
              (std::vector<std::string>{"a", "b"}));
    // In UTF-16 the NUL character is two zero bytes; a zero byte alone is half of a character.
    EXPECT_EQ(LinesOf(DecodeText(ContentOf(std::string("\xFF\xFE" "a\0\n\0b\0\0\0\xFF\xFF", 12)), TextEncoding::Utf16LE).lines),
              (std::vector<std::string>{"a", "b"}));
    // The second 4-byte unit has zero bytes but is a whole character that Windows-1251 lacks, so
    // it becomes 0x98. The next unit is all zeros and ends the text, and the two trailing bytes
    // are never read.
    EXPECT_EQ(LinesOf(DecodeText(ContentOf(std::string("a\0\0\0\0\x04\0\0\0\0\0\0\xFF\xFF", 14)), TextEncoding::Utf32LE).lines),
              (std::vector<std::string>{"a\x98"}));
}

// One text's bytes, its encoding, and where EndingNulOffset should find the NUL character.
struct EndingNulCase {
    const char* name;
    std::string bytes;
    TextEncoding encoding;
    // The byte offset from the very start, mark bytes included, or nullopt when no whole NUL
    // character is present.
    std::optional<std::size_t> offset;
};

void PrintTo(const EndingNulCase& c, std::ostream* os) { *os << c.name; }

class EndingNul : public testing::TestWithParam<EndingNulCase> {};

TEST_P(EndingNul, IsWhereDecodingStops)
{
    // Worked example "InUtf8": a 3-byte mark, then Д in two bytes, puts the NUL at 5. In
    // "Utf16MarkNotTakenForText", the UTF-32BE mark read as UTF-16BE begins with a zero unit, so
    // the offset is 0.
    EXPECT_EQ(EndingNulOffset(GetParam().bytes, GetParam().encoding), GetParam().offset);
}

// In "ZeroBytesAcrossUtf16Characters" the units are FF FE | a 00 | 00 b | 00 00. The zero pair at
// bytes 3–4 straddles two units, so the NUL is at 6. In "Utf32HalfUnitAtTheEnd" only two zero
// bytes follow the 'a' unit, which is not a full unit, so the result is nullopt.
INSTANTIATE_TEST_SUITE_P(
    Files, EndingNul,
    testing::Values(
        EndingNulCase{"None", "abc", TextEncoding::Windows1251, std::nullopt},
        EndingNulCase{"FirstByte", std::string("\0a\0", 3), TextEncoding::Windows1251, 0},
        EndingNulCase{"InUtf8", std::string("\xEF\xBB\xBF\xD0\x94\0", 6), TextEncoding::Utf8, 5},
        // A NUL byte that is half of a character is no NUL character.
        EndingNulCase{"ZeroBytesAcrossUtf16Characters", std::string("\xFF\xFE" "a\0\0b\0\0", 8), TextEncoding::Utf16LE, 6},
        EndingNulCase{"Utf16MarkNotTakenForText", std::string("\0\0\xFE\xFF", 4), TextEncoding::Utf16BE, 0},
        EndingNulCase{"InUtf32AfterItsMark", std::string("\0\0\xFE\xFF\0\0\0a\0\0\0\0", 12), TextEncoding::Utf32BE, 8},
        EndingNulCase{"Utf32HalfUnitAtTheEnd", std::string("a\0\0\0\0\0", 6), TextEncoding::Utf32LE, std::nullopt}),
    sermora::test::CaseName());

// One text that cannot be decoded, with the exact message of the EConvertError it must raise.
struct InvalidCase {
    const char* name;
    TextEncoding encoding;
    std::string bytes;
    // The message names the 1-based line that holds the bad bytes, and the encoding by its display
    // name.
    std::string message;
};

void PrintTo(const InvalidCase& c, std::ostream* os) { *os << c.name; }

class DecodeInvalidText : public testing::TestWithParam<InvalidCase> {};

TEST_P(DecodeInvalidText, RaisesNamingTheLine)
{
    // Only EConvertError is caught here. Any other exception leaves the test body and gtest
    // reports it as a failure.
    try {
        DecodeText(ContentOf(GetParam().bytes), GetParam().encoding);
        FAIL() << "no error";
    } catch (const EConvertError& error) {
        // The whole message is compared, so its wording and the line number are both part of the
        // rule.
        EXPECT_STREQ(error.what(), GetParam().message.c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DecodeInvalidText,
    testing::Values(
        InvalidCase{"Windows1251BytesAsUtf8", TextEncoding::Utf8, "ok\r\n\xCF\xF0\xE8", "Line 2 is not valid UTF-8"},
        InvalidCase{"Utf8CutShort", TextEncoding::Utf8, "a\nb\rc\r\nd\xD0", "Line 4 is not valid UTF-8"},
        InvalidCase{"OverlongUtf8", TextEncoding::Utf8, "\xC0\xAF", "Line 1 is not valid UTF-8"},
        InvalidCase{"Utf8Surrogate", TextEncoding::Utf8, "x\n\xED\xA0\x80", "Line 2 is not valid UTF-8"},
        InvalidCase{"Utf8BeyondUnicode", TextEncoding::Utf8, "x\r\n\xF4\x9F\x98\x80", "Line 2 is not valid UTF-8"},
        InvalidCase{"Utf8FiveBytes", TextEncoding::Utf8, "\xF8\x88\x80\x80\x80", "Line 1 is not valid UTF-8"},
        InvalidCase{"LoneUtf16Surrogate", TextEncoding::Utf16LE, std::string("a\0\n\0\0\xD8" "b\0", 8),
                    "Line 2 is not valid UTF-16LE"},
        InvalidCase{"OddUtf16Length", TextEncoding::Utf16BE, std::string("\0a\0", 3), "Line 1 is not valid UTF-16BE"}),
    sermora::test::CaseName());

// ---- Encoding ------------------------------------------------------------------------------

// Decodes UTF-8 and writes it back in `target` line by line, as the output is written.
std::vector<std::string> RoundTrip(const std::string& utf8, TextEncoding target)
{
    // The text is decoded as UTF-8 first, so the characters Windows-1251 lacks are held in
    // decoded.foreign.
    const DecodedText decoded = DecodeText(ContentOf(utf8), TextEncoding::Utf8);
    TextEncoder encoder(target);
    // One cursor walks the foreign entries across all lines of the text.
    ForeignCursor cursor(decoded.foreign);
    std::vector<std::string> lines;
    for (TStringList::Index i = 0; i < decoded.lines.Count(); ++i) {
        // The cursor is moved to each line in rising order before that line is encoded. The round
        // trip below shows the kept characters return where they stood.
        cursor.StartLine(i);
        std::string out;
        // Each line is encoded on its own without a line end, and no mark is written into the
        // output.
        encoder.Append(decoded.lines[i], cursor, out);
        lines.push_back(out);
    }
    return lines;
}

TEST(TextEncoder, CharactersWindows1251LacksSurviveAUtf8RoundTrip)
{
    // The lines mix accents, combining stress marks, emoji, a flag pair, characters only KOI8-R
    // has, and the UTF-8 replacement character. They also include an empty line. Every line must
    // come back byte for byte.
    const std::vector<std::string> lines = {"Café, naïve, Zoë, Ångström", "Приве\xCC\x81т, мир\xCC\x81", "😀 🇷🇺 ‍ €", "",
                                            "║ ≈ Ω ∞ \xEF\xBF\xBD", "Ёлка — «ель»"};
    std::string utf8;
    // Each line ends with "\n", so the decoded list holds exactly these lines, the empty one
    // included, and no trailing empty line.
    for (const std::string& line : lines)
        utf8 += line + "\n";

    EXPECT_EQ(RoundTrip(utf8, TextEncoding::Utf8), lines);
}

TEST(TextEncoder, WritesUtf16)
{
    // Worked example: Д and а are 14 04 and 30 04, the space is 20 00 and é is E9 00. 😀 becomes
    // the surrogate pair D83D DE00, written low byte first as 3D D8 00 DE. That gives 12 bytes in
    // all.
    EXPECT_EQ(RoundTrip("Да é😀", TextEncoding::Utf16LE),
              (std::vector<std::string>{std::string("\x14\x04\x30\x04 \0\xE9\0\x3D\xD8\x00\xDE", 12)}));
}

// One UTF-8 text, an encoding that cannot hold all of it, and the exact message expected.
struct UnwritableCase {
    const char* name;
    std::string utf8;
    TextEncoding target;
    // The message quotes the character in UTF-8, gives its code point as U+ hex and the 1-based
    // line, and names the target encoding.
    std::string message;
};

void PrintTo(const UnwritableCase& c, std::ostream* os) { *os << c.name; }

class UnwritableText : public testing::TestWithParam<UnwritableCase> {};

TEST_P(UnwritableText, RaisesNamingTheCharacterAndLine)
{
    try {
        // RoundTrip decodes as UTF-8 without error, so the failure can only come from the encoder.
        RoundTrip(GetParam().utf8, GetParam().target);
        FAIL() << "no error";
    } catch (const EConvertError& error) {
        EXPECT_EQ(error.what(), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, UnwritableText,
    testing::Values(UnwritableCase{"AccentInWindows1251", "ok\nCafé", TextEncoding::Windows1251,
                                   "The character \"é\" (U+00E9) in line 2 has no code in Windows-1251"},
                    UnwritableCase{"EmojiInKoi8r", "😀", TextEncoding::Koi8R,
                                   "The character \"😀\" (U+1F600) in line 1 has no code in KOI8-R"},
                    UnwritableCase{"GuillemetInKoi8r", "a\n\nb «c»", TextEncoding::Koi8R,
                                   "The character \"«\" (U+00AB) in line 3 has no code in KOI8-R"}),
    sermora::test::CaseName());

TEST(TextEncoder, WritesTheUndefinedByteOfWindows1251AsItCan)
{
    // Decoded as Windows-1251, 0x98 stays in the line and no foreign entry is made for it.
    const DecodedText decoded = DecodeText(ContentOf("a\x98"), TextEncoding::Windows1251);
    ForeignCursor cursor(decoded.foreign);
    cursor.StartLine(0);
    const auto written = [&](TextEncoding target) {
        std::string out;
        TextEncoder(target).Append(decoded.lines[0], cursor, out);
        return out;
    };
    // The byte goes back unchanged to Windows-1251. UTF-8 and UTF-16BE get the replacement
    // character U+FFFD, and KOI8-R refuses it.
    EXPECT_EQ(written(TextEncoding::Windows1251), "a\x98");
    EXPECT_EQ(written(TextEncoding::Utf8), "a\xEF\xBF\xBD");
    EXPECT_EQ(written(TextEncoding::Utf16BE), std::string("\0a\xFF\xFD", 4));
    EXPECT_THROW(written(TextEncoding::Koi8R), EConvertError);
}

TEST(TextEncoder, NamesWhereAUtf8TextCannotBeWritten)
{
    // AppendUtf8 takes UTF-8 text rather than a decoded line. Its third argument takes the place
    // of "in line N" in the error message.
    TextEncoder encoder(TextEncoding::Windows1251);
    std::string out;
    encoder.AppendUtf8("Ирина", out, "in the name");
    EXPECT_EQ(out, Utf8ToProgramCodePage("Ирина"));
    // Has tells whether the target encoding can write the given UTF-8 text: Windows-1251 holds the
    // em dash and KOI8-R does not.
    EXPECT_TRUE(encoder.Has("—"));
    EXPECT_FALSE(TextEncoder(TextEncoding::Koi8R).Has("—"));
    try {
        encoder.AppendUtf8("Zoë", out, "in the speech voice's name");
        FAIL() << "no error";
    } catch (const EConvertError& error) {
        EXPECT_STREQ(error.what(), "The character \"ë\" (U+00EB) in the speech voice's name has no code in Windows-1251");
    }
    // Bytes that are not valid UTF-8 also raise EConvertError, and not only characters that have
    // no code.
    EXPECT_THROW(encoder.AppendUtf8("\xFF", out, "in the name"), EConvertError);
}

// ---- Telling the encoding ------------------------------------------------------------------

struct DetectionCase {
    const char* name;
    // The whole content of the file, with any mark.
    std::string bytes;
    TextEncoding expected;
};

void PrintTo(const DetectionCase& c, std::ostream* os) { *os << c.name; }

class DetectEncodingOf : public testing::TestWithParam<DetectionCase> {};

TEST_P(DetectEncodingOf, ChoosesTheEncoding)
{
    // On failure the detector's reason is printed, showing why it chose as it did.
    EXPECT_EQ(DetectEncoding(GetParam().bytes).encoding, GetParam().expected) << DetectEncoding(GetParam().bytes).reason;
}

// Long prose with ё, dashes and many Cyrillic letters, enough for the detector to tell code pages
// and wide encodings apart.
const std::string kProse = "Поезд пришёл на станцию поздно вечером, когда в окнах вокзала уже горел свет. "
                           "— Ты приехал, — сказала она. Он долго стоял на перроне.";
// Capitals only, to check that the letter case does not decide the code page.
const std::string kCapitals = "ГЛАВА ПЕРВАЯ. ПОЕЗД ПРИШЁЛ НА СТАНЦИЮ ПОЗДНО ВЕЧЕРОМ";

// The mark cases show that a mark decides before any other test. The cases without a mark use the
// NUL bytes of wide code units, or the spread of letters, to choose.
INSTANTIATE_TEST_SUITE_P(
    Texts, DetectEncodingOf,
    testing::Values(
        DetectionCase{"Utf8ByteOrderMark", "\xEF\xBB\xBF" + kProse, TextEncoding::Utf8},
        // A mark decides even over bytes that are not UTF-8.
        DetectionCase{"Utf8MarkBeforeWindows1251", "\xEF\xBB\xBF\xCF\xF0", TextEncoding::Utf8},
        DetectionCase{"Utf16LEByteOrderMark", "\xFF\xFE" + FromUtf8(kProse, TextEncoding::Utf16LE), TextEncoding::Utf16LE},
        DetectionCase{"Utf16BEByteOrderMark", "\xFE\xFF" + FromUtf8(kProse, TextEncoding::Utf16BE), TextEncoding::Utf16BE},
        // A UTF-32LE mark begins with the UTF-16LE one.
        DetectionCase{"Utf32LEByteOrderMark", std::string("\xFF\xFE\0\0", 4) + FromUtf8(kProse, TextEncoding::Utf32LE),
                      TextEncoding::Utf32LE},
        DetectionCase{"Utf32BEByteOrderMark", std::string("\0\0\xFE\xFF", 4) + FromUtf8(kProse, TextEncoding::Utf32BE),
                      TextEncoding::Utf32BE},
        DetectionCase{"Utf16LEWithoutMark", FromUtf8(kProse, TextEncoding::Utf16LE), TextEncoding::Utf16LE},
        DetectionCase{"Utf16BEWithoutMark", FromUtf8(kProse, TextEncoding::Utf16BE), TextEncoding::Utf16BE},
        DetectionCase{"Utf32LEWithoutMark", FromUtf8(kProse, TextEncoding::Utf32LE), TextEncoding::Utf32LE},
        DetectionCase{"Utf32BEWithoutMark", FromUtf8(kProse, TextEncoding::Utf32BE), TextEncoding::Utf32BE},
        DetectionCase{"AsciiInUtf16WithoutMark", FromUtf8("Hello, world.", TextEncoding::Utf16LE), TextEncoding::Utf16LE},
        // NUL bytes in both halves of the code units, or too few of them, tell of no wide encoding.
        DetectionCase{"Windows1251WithANul", FromUtf8("— Да.\r\nab", TextEncoding::Windows1251) + std::string("\0cd\r\nef", 7),
                      TextEncoding::Windows1251},
        DetectionCase{"Utf8PaddedWithNuls", kProse + std::string(500, '\0'), TextEncoding::Utf8},
        DetectionCase{"Utf8", kProse, TextEncoding::Utf8}, // ASCII and nothing read alike in every encoding: the tie goes to Windows-1251.
        DetectionCase{"Ascii", "Hello, world.", TextEncoding::Windows1251},
        DetectionCase{"Empty", "", TextEncoding::Windows1251},
        DetectionCase{"Windows1251Prose", FromUtf8(kProse, TextEncoding::Windows1251), TextEncoding::Windows1251},
        DetectionCase{"Koi8rProse", FromUtf8("- Ты приехал, - сказала она. Он долго стоял на перроне.", TextEncoding::Koi8R),
                      TextEncoding::Koi8R},
        // Capitals of one code page are small letters of the other: the letters decide, not their case.
        DetectionCase{"Windows1251Capitals", FromUtf8(kCapitals, TextEncoding::Windows1251), TextEncoding::Windows1251},
        DetectionCase{"Koi8rCapitals", FromUtf8(kCapitals, TextEncoding::Koi8R), TextEncoding::Koi8R},
        DetectionCase{"OneWordKoi8r", FromUtf8("Привет", TextEncoding::Koi8R), TextEncoding::Koi8R},
        DetectionCase{"NoCyrillicLetters", "\x85 \x96 \x97 \x99", TextEncoding::Windows1251}),
    sermora::test::CaseName());

// One text given to both ways of reading it, named for the test output.
struct CheckedDecodingCase {
    const char* name;
    std::string bytes;
};

void PrintTo(const CheckedDecodingCase& c, std::ostream* os) { *os << c.name; }

// Checking UTF-8 while decoding it gives what telling the encoding first and then decoding gives:
// a text that proves no UTF-8 midway is read from its own bytes, written back as they were.
class DecodeUtf8OrCodePageOf : public testing::TestWithParam<CheckedDecodingCase> {};

TEST_P(DecodeUtf8OrCodePageOf, GivesWhatTellingThenDecodingGives)
{
    const std::string& bytes = GetParam().bytes;
    // The reference result: the encoding is told from the whole text first, then the text is
    // decoded in that encoding.
    const DetectedEncoding told = DetectEncoding(bytes);
    const DecodedText expected = DecodeText(ContentOf(bytes), told.encoding);
    // The single-pass reader must give the same verdict, reason and text as the two-step way.
    const DetectedText decoded = DecodeUtf8OrCodePage(ContentOf(bytes));
    // Even the reason must match, so the single-pass reader cannot report a different ground for
    // the same encoding.
    EXPECT_EQ(decoded.reason, told.reason);
    EXPECT_EQ(decoded.text.encoding, expected.encoding);
    EXPECT_EQ(LinesOf(decoded.text.lines), LinesOf(expected.lines));
    EXPECT_EQ(decoded.text.foreign, expected.foreign);
}

// U+E0041, a tag character that the program's code page drops without a trace.
const std::string kTag = "\xF3\xA0\x81\x81";
// Characters outside Windows-1251, one beyond the BMP, so valid UTF-8 texts produce foreign
// entries to compare.
const std::string kForeign = "≈ 😀 ü";

// Several cases put the byte that breaks UTF-8 only after long valid UTF-8 text, and two add the
// tag character that leaves no trace. So the fallback to a code page must start again from the
// text's own bytes, not from lines already decoded.
INSTANTIATE_TEST_SUITE_P(
    Texts, DecodeUtf8OrCodePageOf,
    testing::Values(CheckedDecodingCase{"Utf8", kProse + "\r\n" + kForeign + "\n"},
                    CheckedDecodingCase{"Utf8EndedByANul", kProse + std::string("\0\xFF", 2)},
                    CheckedDecodingCase{"Windows1251", FromUtf8(kProse, TextEncoding::Windows1251)},
                    CheckedDecodingCase{"Koi8r", FromUtf8("- Ты приехал, - сказала она.", TextEncoding::Koi8R)},
                    // Read whole as UTF-8 but for its last byte.
                    CheckedDecodingCase{"Utf8UntilItsEnd", kProse + "\r\n" + kForeign + "\n" + kProse + "\xC0"},
                    CheckedDecodingCase{"Utf8CutShort", kForeign + kProse + "\xD0"},
                    CheckedDecodingCase{"TagCharacterInUtf8", kProse + kTag + kForeign},
                    CheckedDecodingCase{"TagCharacterBeforeAStrayByte", kForeign + kTag + kProse + "\x98"},
                    CheckedDecodingCase{"StrayByteAfterATagCharacter", kTag + kForeign + "\xFF" + kTag}),
    sermora::test::CaseName());

// The names shown mix case and hyphens. Both "auto" and an unknown name give nullopt, so the
// result alone does not tell them apart.
TEST(EncodingNamed, KnowsTheOptionNames)
{
    EXPECT_EQ(EncodingNamed("cp1251"), TextEncoding::Windows1251);
    EXPECT_EQ(EncodingNamed("Windows-1251"), TextEncoding::Windows1251);
    EXPECT_EQ(EncodingNamed("UTF-8"), TextEncoding::Utf8);
    EXPECT_EQ(EncodingNamed("utf8"), TextEncoding::Utf8);
    EXPECT_EQ(EncodingNamed("koi8-r"), TextEncoding::Koi8R);
    EXPECT_EQ(EncodingNamed("auto"), std::nullopt);
    EXPECT_EQ(EncodingNamed("latin1"), std::nullopt);
}

} // namespace
} // namespace sermora
