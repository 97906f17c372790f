// The tables the text is read and written by, against iconv: each byte of Windows-1251 and
// KOI8-R both ways, and whole texts decoded into the program's code page and encoded out of it,
// which must come out byte for byte as iconv makes them, failures with the same messages. The
// texts are the test and fuzz data, the real books beside the repository, and made-up text with
// foreign characters and broken sequences in every encoding.

#include "IconvReference.h"

#include "document/DecodedText.h"
#include "document/Errors.h"
#include "document/Iconv.h"
#include "document/SingleByteCode.h"
#include "document/TextEncoder.h"
#include "document/Utf8.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace sermora {
namespace {

// Every sample is decoded as each of these seven encodings, and each decoded text is written back
// into each of them, so one sample costs up to 7 decodings and 49 encodings.
constexpr std::array kEncodings = {TextEncoding::Windows1251, TextEncoding::Koi8R,   TextEncoding::Utf8,
                                   TextEncoding::Utf16LE,     TextEncoding::Utf16BE, TextEncoding::Utf32LE,
                                   TextEncoding::Utf32BE};

// `code` by iconv from UTF-32LE, or nothing where iconv refuses it.
std::optional<std::string> IconvEncoded(Iconv& converter, char32_t code)
{
    // Lays the code point out as four little-endian bytes to match the "UTF-32LE" source the
    // converter was opened with; e.g. 0x0410 becomes 10 04 00 00.
    char units[4];
    for (int k = 0; k < 4; ++k)
        units[k] = static_cast<char>((code >> (8 * k)) & 0xFF);
    std::string_view in(units, 4);
    std::string out;
    // A nonzero result from Append is taken as iconv refusing the character; whatever was written
    // to `out` is then dropped.
    if (converter.Append(in, out) != 0)
        return std::nullopt;
    return out;
}

class SingleByteTable : public testing::TestWithParam<TextEncoding> {};

TEST_P(SingleByteTable, ReadsEveryByteAsIconvDoes)
{
    const SingleByteCode& code = SingleByteCodeOf(GetParam());
    Iconv toUtf32("UTF-32LE", IconvName(GetParam()));
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        std::string_view in(&c, 1);
        std::string utf32;
        // One byte per call through the same converter; a refused byte leaves `expected` at kNone,
        // which is what CharOf must return for a byte the table does not define.
        const bool defined = toUtf32.Append(in, utf32) == 0;
        char32_t expected = SingleByteCode::kNone;
        if (defined)
            std::memcpy(&expected, utf32.data(), 4);
        EXPECT_EQ(code.CharOf(static_cast<unsigned char>(byte)), expected) << "byte " << byte;
    }
}

// Every code point of Unicode, surrogates aside, which no decoder yields.
TEST_P(SingleByteTable, WritesEveryCharacterAsIconvDoes)
{
    const SingleByteCode& code = SingleByteCodeOf(GetParam());
    Iconv fromUtf32(IconvName(GetParam()), "UTF-32LE");
    // All 0x110000 code points minus the 2048 surrogates, one iconv call each; ASSERT stops at the
    // first mismatch rather than reporting thousands.
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const int byte = code.ByteOf(c);
        const std::optional<std::string> expected = IconvEncoded(fromUtf32, c);
        const std::string name = "U+" + std::to_string(c);
        // ByteOf gives a negative value where the table has no byte for the character.
        if (byte >= 0) {
            ASSERT_EQ(expected, std::string(1, static_cast<char>(byte))) << name;
        } else {
            // With no byte, a character the table drops must be one iconv accepts and writes as
            // nothing; any other must be one iconv refuses.
            ASSERT_EQ(expected, SingleByteCode::IsDropped(c) ? std::optional(std::string()) : std::nullopt) << name;
        }
    }
}

// Any parameter other than Koi8R is named Windows1251, which holds while only these two are
// listed.
INSTANTIATE_TEST_SUITE_P(CodePages, SingleByteTable, testing::Values(TextEncoding::Windows1251, TextEncoding::Koi8R),
                         [](const auto& info) { return info.param == TextEncoding::Koi8R ? "Koi8R" : "Windows1251"; });

// ---- Whole texts ---------------------------------------------------------------------------

std::string ReadWhole(const std::filesystem::path& path)
{
    // Binary mode so line ends and every byte sequence reach the test unchanged.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The files of the test data, the fuzz corpora and the real books.
std::vector<std::pair<std::string, std::string>> SampleFiles()
{
    std::vector<std::pair<std::string, std::string>> files;
    // The other folders are found relative to SERMORA_TEST_DATA, and any that is absent is
    // skipped, so the number of samples depends on what lies beside the repository.
    const std::filesystem::path data = SERMORA_TEST_DATA;
    for (const std::filesystem::path& folder :
         {data, data / "../../fuzz/corpus/text_file_fuzz", data / "../../fuzz/corpus/speakable_fuzz",
          data / "../../fuzz/corpus/dialogue_fuzz", data / "../../fuzz/corpus/book_reader_fuzz",
          data / "../../../shared/books"}) {
        if (!std::filesystem::is_directory(folder))
            continue;
        // Only regular files directly inside each folder are read, not subfolders; each sample is
        // named by its file name alone.
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.is_regular_file())
                files.emplace_back(entry.path().filename().string(), ReadWhole(entry.path()));
    }
    return files;
}

// Made-up text: Russian lines with the characters Windows-1251 lacks, or KOI8-R, among them, in
// UTF-8 and then in every encoding, whole, cut short and with bytes broken at random.
std::vector<std::pair<std::string, std::string>> MadeUpTexts()
{
    const std::string utf8 = "\xEF\xBB\xBF— Привет, — сказал он. Ёлка «ель»… café naïve\r\n"
                             "Стрелка ← и → ≈ 5 € № 7 ‰ ђ Ґ ґ 😀 \xEF\xBF\xBD \xEF\xBB\xBF \xEF\xBF\xBF 🏴\U000E0067\U000E007F\r\n"
                             "\r\n\tТаб ╔══╗ ▒ ∙ √ ≤ ≥ ÷ ° ² · ©\rмир\nконец\x01\x7F";
    std::vector<std::pair<std::string, std::string>> texts;
    // A fixed seed makes the cut and broken variants the same on every run, so a failure can be
    // repeated.
    std::mt19937 random(28);
    for (const TextEncoding encoding : kEncodings) {
        std::string encoded;
        Iconv converter(IconvName(encoding), "UTF-8");
        // The loop relies on Append taking the converted part off `rest`; where it stops at a
        // character the target cannot hold, a '?' is written and that one UTF-8 character skipped
        // before converting on.
        for (std::string_view rest = utf8; !rest.empty();) {
            if (converter.Append(rest, encoded) != 0) {
                encoded += '?';
                rest.remove_prefix(FirstUtf8Char(rest).length);
            }
        }
        const std::string name(DisplayName(encoding));
        texts.emplace_back(name, encoded);
        // Forty rounds, each adding one copy cut short and one with bytes overwritten, so each
        // encoding yields 81 texts.
        for (int k = 0; k < 40; ++k) {
            std::string broken = encoded;
            // The modulus is size + 1 so both the empty text and the whole text can come out.
            broken.resize(random() % (encoded.size() + 1));
            texts.emplace_back(name + " cut", broken);
            broken = encoded;
            for (int flips = 0; flips < 3; ++flips)
                broken[random() % broken.size()] = static_cast<char>(random() % 256);
            texts.emplace_back(name + " broken", broken);
        }
    }
    return texts;
}

// What a decoding gave: the lines and foreign characters, or the failure's message.
struct Decoded {
    // Empty when decoding threw; `failure` then holds the message, and is empty on success.
    std::optional<DecodedText> text;
    std::string failure;
};

template <typename Decode>
Decoded Try(Decode decode)
{
    try {
        // Only EConvertError is caught, so any other exception escapes and fails the test.
        return {decode(), ""};
    } catch (const EConvertError& error) {
        return {std::nullopt, error.what()};
    }
}

void ExpectSameText(const DecodedText& actual, const DecodedText& expected, const std::string& where)
{
    // ASSERT stops at the first differing line so one bad sample gives one failure, not one per
    // line.
    ASSERT_EQ(actual.lines.Count(), expected.lines.Count()) << where;
    for (TStringList::Index i = 0; i < actual.lines.Count(); ++i)
        ASSERT_EQ(actual.lines[i], expected.lines[i]) << where << ", line " << i + 1;
    ASSERT_EQ(actual.foreign, expected.foreign) << where;
    EXPECT_EQ(actual.byteOrderMark, expected.byteOrderMark) << where;
    EXPECT_EQ(actual.encoding, expected.encoding) << where;
}

// Each line of `text` and UTF-8 pieces of it in `target`, by both encoders: the same bytes, or
// the same failure.
void ExpectSameEncoding(const DecodedText& text, TextEncoding target, const std::string& where)
{
    TextEncoder encoder(target);
    reference::IconvEncoder expected(target);
    // One cursor per encoder over the same foreign characters, so each advances only with its own
    // encoder; StartLine is called for every line before its pieces are appended.
    ForeignCursor cursor(text.foreign);
    ForeignCursor expectedCursor(text.foreign);
    std::string out;
    std::string expectedOut;
    std::string failure;
    std::string expectedFailure;
    // Stops after the first line on which either encoder fails; output past a failure is not
    // compared.
    for (TStringList::Index i = 0; i < text.lines.Count() && failure.empty() && expectedFailure.empty(); ++i) {
        cursor.StartLine(i);
        expectedCursor.StartLine(i);
        // In runs cut at every dash and space, as the writers hand them over.
        const std::string_view line = text.lines[i];
        for (std::size_t from = 0; from < line.size();) {
            // A piece runs from one separator up to the next, searched from from + 1 so a piece
            // starting on a separator is never empty; e.g. "a b" gives "a" then " b".
            const std::size_t to = std::min(line.find_first_of(" \x97", from + 1), line.size());
            try {
                encoder.Append(line.substr(from, to - from), cursor, out);
            } catch (const EConvertError& error) {
                failure = error.what();
            }
            try {
                expected.Append(line.substr(from, to - from), expectedCursor, expectedOut);
            } catch (const EConvertError& error) {
                expectedFailure = error.what();
            }
            if (!failure.empty() || !expectedFailure.empty())
                break;
            from = to;
        }
    }
    // Failure messages must match exactly, and outputs are compared only when neither encoder
    // failed.
    ASSERT_EQ(failure, expectedFailure) << where << " in " << DisplayName(target);
    if (failure.empty()) {
        ASSERT_EQ(out, expectedOut) << where << " in " << DisplayName(target);
    }
}

void ExpectSameUtf8Encoding(std::string_view utf8, TextEncoding target, const std::string& where)
{
    TextEncoder encoder(target);
    reference::IconvEncoder expected(target);
    // Both must agree on whether the whole text can be written in the target at all.
    EXPECT_EQ(encoder.Has(utf8), expected.Has(utf8)) << where << " in " << DisplayName(target);
    std::string out;
    std::string expectedOut;
    std::string failure;
    std::string expectedFailure;
    try {
        // The same context string goes to both, so any message built from it can match.
        encoder.AppendUtf8(utf8, out, "in the text");
    } catch (const EConvertError& error) {
        failure = error.what();
    }
    try {
        expected.AppendUtf8(utf8, expectedOut, "in the text");
    } catch (const EConvertError& error) {
        expectedFailure = error.what();
    }
    ASSERT_EQ(failure, expectedFailure) << where << " in " << DisplayName(target);
    if (failure.empty()) {
        ASSERT_EQ(out, expectedOut) << where << " in " << DisplayName(target);
    }
}

void ExpectSameAsIconv(const std::vector<std::pair<std::string, std::string>>& samples)
{
    for (const auto& sample : samples) {
        const std::string& name = sample.first;
        const std::string& bytes = sample.second;
        for (const TextEncoding encoding : kEncodings) {
            const std::string where = name + " read as " + std::string(DisplayName(encoding));
            const Decoded actual = Try([&] {
                // The buffer is one byte longer than the sample; make_unique for an array
                // zero-initialises it, so that extra byte is zero.
                FileContent content{std::make_unique<char[]>(bytes.size() + 1), bytes.size()};
                std::memcpy(content.data.get(), bytes.data(), bytes.size());
                return DecodeText(std::move(content), encoding);
            });
            const Decoded expected = Try([&] { return reference::IconvDecodeText(bytes, encoding); });
            // Both decoders must fail alike; when the reference failed there is no text left to
            // compare for this encoding.
            ASSERT_EQ(actual.failure, expected.failure) << where;
            if (!expected.text)
                continue;
            ExpectSameText(*actual.text, *expected.text, where);
            // The reference decoding is written back in every encoding by both encoders.
            for (const TextEncoding target : kEncodings)
                ExpectSameEncoding(*expected.text, target, where);
        }
        for (const TextEncoding target : kEncodings)
            ExpectSameUtf8Encoding(bytes.substr(0, 64 * 1024), target, name);
    }
}

TEST(TextsAsIconvMakesThem, SampleFiles)
{
    const auto samples = SampleFiles();
    // Fails when the sample folders are missing instead of passing on a handful of files.
    ASSERT_GT(samples.size(), 40u);
    ExpectSameAsIconv(samples);
}

TEST(TextsAsIconvMakesThem, MadeUpTextInEveryEncoding)
{
    ExpectSameAsIconv(MadeUpTexts());
}

} // namespace
} // namespace sermora
