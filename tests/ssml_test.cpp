// The processed document as SSML: a well-formed SSML 1.1 document that a real XML parser reads
// back to the same voice switches as the SAPI tags, whatever the text and the voice names hold.

#include "DialogueText.h"
#include "EncodedText.h"
#include "SsmlPieces.h"

#include "dialogue/VoiceTags.h"
#include "speakable/SpeakableText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sermora {
namespace {

using test::CaseName;
using test::ContentOf;
using test::FileBytes;
using test::Piece;

// The default voice names are Cyrillic, so the expected SSML also checks that non-ASCII attribute
// values are written as they are.
SpeakableOptions Options(DialogueMode mode, OutputFormat format, std::string author = "Борис",
                         std::string speech = "Ирина")
{
    SpeakableOptions options;
    options.mode = mode;
    options.format = format;
    options.authorVoice = std::move(author);
    options.speechVoice = std::move(speech);
    return options;
}

// The lines of a UTF-8 text made speakable, joined as the saved file joins them.
std::string Output(const std::vector<std::string>& text, const SpeakableOptions& options,
                   TextEncoding encoding = TextEncoding::Utf8)
{
    // The lines are first turned into file bytes in the given encoding and decoded back, so
    // MakeSpeakable works on decoded text as it would for a file read from disk.
    DecodedText decoded = DecodeText(ContentOf(FileBytes(text, encoding)), encoding);
    std::string file;
    // Every line the callback receives is followed by CR LF, the line end SapiPieces splits on.
    MakeSpeakable(decoded, options, [&](std::string_view line) { file.append(line).append("\r\n"); });
    return file;
}

test::ParsedSsml ParsedOutput(const std::vector<std::string>& text, const SpeakableOptions& options)
{
    return test::ParseSsml(Output(text, options));
}

// In Exact mode the "% " after 50 comes out as a dash opening a speech stretch, and &, < and >
// become entities. The empty input line stays an empty output line, and only the first two lines
// end in a 600ms break.
TEST(Ssml, WritesEachStretchInAVoiceElementOfItsOwn)
{
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<speak version=\"1.1\" xmlns=\"http://www.w3.org/2001/10/synthesis\" xml:lang=\"ru-RU\">\r\n"
        "<voice name=\"Борис\">Он вошёл.</voice><break time=\"600ms\"/>\r\n"
        "<voice name=\"Ирина\">— Привет, </voice><voice name=\"Борис\">— сказал он. </voice>"
        "<voice name=\"Ирина\">— Как дела?</voice><break time=\"600ms\"/>\r\n"
        "\r\n"
        "<voice name=\"Борис\">Рост 50</voice><voice name=\"Ирина\">— &amp; &lt;b&gt;</voice>\r\n"
        "</speak>\r\n";

    EXPECT_EQ(Output({"Он вошёл.", "— Привет, — сказал он. — Как дела?", "", "Рост 50% & <b>"},
                     Options(DialogueMode::Exact, OutputFormat::Ssml)),
              expected);
}

// ---- The same switches as the SAPI tags --------------------------------------------------------

// Voice names that no text of the cases holds, so that the tags can be found in the SAPI output.
constexpr std::string_view kAuthorMark = "Ⅰ";
// Used as voice names on both sides: in the SAPI output they become tags to search for, and
// WithVoiceRoles maps them back to role words in the SSML result.
constexpr std::string_view kSpeechMark = "Ⅱ";

// The stretches of each line of SAPI output, each in the voice of the tag before it; a line
// goes on in the voice the line before ended in, and the document begins in the author's.
std::vector<std::vector<Piece>> SapiPieces(const std::string& output)
{
    // Built with the same VoiceTag the SAPI output uses, so the tags are found byte for byte.
    const std::string authorTag = VoiceTag(kAuthorMark);
    const std::string speechTag = VoiceTag(kSpeechMark);
    std::vector<std::vector<Piece>> lines;
    // Declared outside the line loop, so a line without a tag keeps the voice the previous line
    // ended in.
    std::string voice = "author";
    std::size_t from = 0;
    // Only text followed by CR LF is read as a line; a tail without one is never looked at.
    for (std::size_t end = output.find("\r\n"); end != std::string::npos; end = output.find("\r\n", from)) {
        const std::string line = output.substr(from, end - from);
        from = end + 2;
        std::vector<Piece>& pieces = lines.emplace_back();
        std::size_t at = 0;
        // The <= lets a tag at the very end of a line be consumed; the empty text after it is then
        // skipped by the check below.
        while (at <= line.size()) {
            const std::size_t author = line.find(authorTag, at);
            const std::size_t speech = line.find(speechTag, at);
            // npos is the largest size_t, so min picks whichever tag comes first and is npos only
            // when neither is found. For example, author at 5 and speech at npos gives tag 5 and
            // the role author.
            const std::size_t tag = std::min(author, speech);
            const std::string text = line.substr(at, tag == std::string::npos ? std::string::npos : tag - at);
            if (!text.empty())
                pieces.push_back({voice, text});
            if (tag == std::string::npos)
                break;
            voice = tag == author ? "author" : "speech";
            // Moves past the whole tag, so no tag text ever ends up in a piece.
            at = tag + (tag == author ? authorTag : speechTag).size();
        }
    }
    return lines;
}

// Turns the SSML voice names back into the role words SapiPieces uses so the two sides compare.
// Any other name is kept as it is.
std::vector<std::vector<Piece>> WithVoiceRoles(std::vector<std::vector<Piece>> lines)
{
    for (auto& line : lines)
        for (Piece& piece : line)
            piece.voice = piece.voice == kAuthorMark ? "author" : piece.voice == kSpeechMark ? "speech" : piece.voice;
    return lines;
}

struct SwitchCase {
    const char* name;
    DialogueMode mode;
    std::vector<std::string> lines;
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class SsmlSwitches : public testing::TestWithParam<SwitchCase> {};

// The SSML must parse without error before its stretches are compared, line by line, with those
// read from the SAPI output of the same text and voices.
TEST_P(SsmlSwitches, AreTheSapiSwitches)
{
    const SwitchCase& c = GetParam();
    const std::string author(kAuthorMark), speech(kSpeechMark);
    const test::ParsedSsml ssml = ParsedOutput(c.lines, Options(c.mode, OutputFormat::Ssml, author, speech));
    ASSERT_EQ(ssml.error, "");

    EXPECT_EQ(WithVoiceRoles(ssml.lines), SapiPieces(Output(c.lines, Options(c.mode, OutputFormat::Sapi, author, speech))));
}

// The texts cover marker runs at line starts, lines of dashes and of blanks, emoji and flags, and
// Book mode with quotes, inner remarks and percent signs.
INSTANTIATE_TEST_SUITE_P(
    Texts, SsmlSwitches,
    testing::ValuesIn(std::vector<SwitchCase>{
        {"DialogueLines", DialogueMode::Exact, {"Он вошёл.", "— Привет, — сказал он. — Как дела?", "— Хорошо.", ""}},
        {"MarkersInARow", DialogueMode::Exact, {"— Да.", "...и тогда он ушёл."}},
        {"LineOfDashes", DialogueMode::Exact, {"— Да.", "———", "   ", "Было поздно, — подумал он."}},
        {"ForeignCharacters", DialogueMode::Exact, {"😀 Привет, é.", "— Café, — сказал Zoë 🇷🇺."}},
        {"BookDialogue", DialogueMode::Book, {"— Привет, — сказал он. — Как дела?", "Он сказал: «Поздно, — думал он, — слишком поздно».", "* * *"}},
        {"BookKeepsPercentSigns", DialogueMode::Book, {"— 50% — это много, — сказал он.", "Рост на 50%."}},
    }),
    CaseName<SwitchCase>);

// ---- Hostile text and voice names ------------------------------------------------------------

struct HostileTextCase {
    const char* name;
    std::string line;
    // The pieces the parser reads back from the one line, as voice name and text, in order.
    std::vector<Piece> expected;
};

void PrintTo(const HostileTextCase& c, std::ostream* os) { *os << c.name; }

class SsmlHostileText : public testing::TestWithParam<HostileTextCase> {};

// Each case is a single input line, so exactly one parsed line is expected.
TEST_P(SsmlHostileText, StaysTextOfAWellFormedDocument)
{
    const test::ParsedSsml ssml = ParsedOutput({GetParam().line}, Options(DialogueMode::Exact, OutputFormat::Ssml, "A", "S"));
    ASSERT_EQ(ssml.error, "");
    ASSERT_EQ(ssml.lines.size(), 1u);
    EXPECT_EQ(ssml.lines[0], GetParam().expected);
}

// MarkupBeforeTheFirstWord shows "</ & " before the first word treated as markers and written as
// "— ". ControlBytes expects form feed, SUB and 0x01 each replaced by a space, while tab and 0x7F
// stay. NonCharacters replaces U+FFFE and U+FFFF by spaces but keeps U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    Texts, SsmlHostileText,
    testing::ValuesIn(std::vector<HostileTextCase>{
        {"MarkupCharacters", "— a < b && c > d, — сказал он.", {{"S", "— a < b && c > d, "}, {"A", "— сказал он."}}},
        {"CdataEnd", "x ]]> y", {{"A", "x ]]> y"}}},
        // Russian words, which no foreign passage takes into a voice of its own.
        {"Quotes", "Он сказал \"нет\" и 'да'", {{"A", "Он сказал \"нет\" и 'да'"}}},
        {"EntitiesAsText", "x &amp; &lt; &#60; &#x26;", {{"A", "x &amp; &lt; &#60; &#x26;"}}},
        {"TagsAsText", "x </voice><voice name=\"x\"><!-- <?pi?> <![CDATA[", {{"A", "x </voice><voice name=\"x\"><!-- <?pi?> <![CDATA["}}},
        {"SapiTagAsText", "x <voice required=\"name = X\">Да", {{"A", "x <voice required=\"name = X\">Да"}}},
        // A line's first characters before its first word are markers, these too.
        {"MarkupBeforeTheFirstWord", "</ & voice>", {{"S", "— "}, {"A", "— voice>"}}},
        // XML 1.0 has no form feed, SUB or other control bytes; the tab stays.
        {"ControlBytes", "a\x0c" "b\x1a" "c\x01" "d\te\x7f", {{"A", "a b c d\te\x7f"}}},
        {"NonCharacters", "a\xEF\xBF\xBE" "b\xEF\xBF\xBF" "c\xEF\xBF\xBD", {{"A", "a b c\xEF\xBF\xBD"}}},
    }),
    CaseName<HostileTextCase>);

struct HostileNameCase {
    const char* name;
    // The name given as the speech voice; the author stays "Борис".
    std::string voice;
    std::string parsed; // the name a parser reads
};

void PrintTo(const HostileNameCase& c, std::ostream* os) { *os << c.name; }

class SsmlHostileNames : public testing::TestWithParam<HostileNameCase> {};

// The name is checked as the parser reads it from the voice element, so the attribute escaping
// must round-trip. Tab, LF and CR can only come back unchanged if they are written as character
// references, since XML attribute normalization turns literal ones into spaces. Control bytes come
// back as spaces.
TEST_P(SsmlHostileNames, AreReadBackAsGiven)
{
    const test::ParsedSsml ssml =
        ParsedOutput({"— Да, — сказал он."}, Options(DialogueMode::Exact, OutputFormat::Ssml, "Борис", GetParam().voice));
    ASSERT_EQ(ssml.error, "");
    ASSERT_EQ(ssml.lines.size(), 1u);
    EXPECT_EQ(ssml.lines[0], (std::vector<Piece>{{GetParam().parsed, "— Да, "}, {"Борис", "— сказал он."}}));
}

INSTANTIATE_TEST_SUITE_P(
    Names, SsmlHostileNames,
    testing::ValuesIn(std::vector<HostileNameCase>{
        {"Empty", "", ""},
        {"Quotes", "a\"b'c", "a\"b'c"},
        {"Markup", "<Anna & Co>", "<Anna & Co>"},
        {"CdataEnd", "]]>", "]]>"},
        {"EntityText", "&amp;", "&amp;"},
        {"TabAndLineBreaks", "a\tb\nc\rd", "a\tb\nc\rd"},
        {"ControlBytes", "a\x0c" "b\x1a", "a b "},
        {"ListOfNames", "ru+f5 ru", "ru+f5 ru"},
    }),
    CaseName<HostileNameCase>);

// The KOI8-R hyphens come out as the em dash "—" and the box-drawing character survives, so the
// document is read as UTF-8 whatever the input's encoding.
TEST(Ssml, IsUtf8WhateverTheInputsEncoding)
{
    const std::string ssml = Output({"- Да, - сказал он.", "Он ║"}, Options(DialogueMode::Exact, OutputFormat::Ssml),
                                    TextEncoding::Koi8R);
    const test::ParsedSsml parsed = test::ParseSsml(ssml);
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.lines, (std::vector<std::vector<Piece>>{{{"Ирина", "— Да, "}, {"Борис", "— сказал он."}},
                                                              {{"Борис", "Он ║"}}}));
}

// A text with no lines still gives a speak element that parses, holding no lines of voice content.
TEST(Ssml, EmptyDocumentIsAnEmptySpeakElement)
{
    const test::ParsedSsml parsed = ParsedOutput({}, Options(DialogueMode::Exact, OutputFormat::Ssml));
    EXPECT_EQ(parsed.error, "");
    EXPECT_TRUE(parsed.lines.empty());
}

} // namespace
} // namespace sermora
