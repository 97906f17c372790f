// The processed document in every encoding and mode, with SAPI tags: the same bytes as the
// Windows-1251 run, re-encoded, and the characters Windows-1251 lacks in their places; and books,
// read by ReadInputText, whose markup changes which lines may be dialogue, nothing else.

#include "BookFixtures.h"
#include "DialogueText.h"
#include "EncodedText.h"
#include "FileFixtures.h"

#include "dialogue/BookMode.h"
#include "dialogue/VoiceTags.h"
#include "document/Errors.h"
#include "speakable/SpeakableText.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace sermora {
namespace {

using test::CaseName;
using test::ContentOf;
using test::ExpandTags;
using test::FileBytes;
using test::FromUtf8;

SpeakableOptions Options(DialogueMode mode, OutputFormat format = OutputFormat::Sapi)
{
    SpeakableOptions options;
    options.mode = mode;
    options.format = format;
    options.authorVoice = test::kAuthorVoice;
    options.speechVoice = test::kSpeechVoice;
    return options;
}

// The lines of the output for `text`, in the output encoding.
std::vector<std::string> SpeakableLines(DecodedText text, const SpeakableOptions& options)
{
    // MakeSpeakable hands each output line to the callback as a string_view. The lambda stores it
    // as an owned std::string, in the order the lines come.
    std::vector<std::string> lines;
    MakeSpeakable(text, options, [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

// The lines of `text` in `encoding` made speakable, converted back to UTF-8 for readable failures.
std::vector<std::string> Speakable(const std::vector<std::string>& text, TextEncoding encoding,
                                   const SpeakableOptions& options, std::string_view prefix = "")
{
    // This is the same choice of output encoding that MakeSpeakable makes from these options and
    // the input encoding, so each line is read back in the encoding it was written in. For
    // example, a KOI8-R input with no outputEncoding is written and read back as KOI8-R.
    const TextEncoding target = OutputEncodingOf(options, encoding);
    std::vector<std::string> lines;
    // The lines take the path a file takes: they are turned into bytes in `encoding` with `prefix`
    // (for example a byte-order mark) in front, decoded again, and only then made speakable.
    for (const std::string& line : SpeakableLines(DecodeText(ContentOf(FileBytes(text, encoding, prefix)), encoding), options))
        lines.push_back(test::Converted(line, target, TextEncoding::Utf8));
    return lines;
}

// ---- Texts Windows-1251 can hold: the Windows-1251 run, re-encoded --------------------------

using WindowsRun = std::function<void(TStringList&, std::string_view, std::string_view, const LineReceiver&)>;

// Pairs a DialogueMode with the in-place Windows-1251 run of that mode. The run gives the expected
// lines and MakeSpeakable gives the actual ones.
struct ModeCase {
    const char* name;
    DialogueMode mode;
    WindowsRun run;
};

struct TextCase {
    const char* name;
    std::vector<std::string> lines;
};

// RunCases runs each of these ten texts in two modes and five encodings, which gives 100 cases in
// all.
const std::vector<TextCase> kTexts = {
    {"DialogueLines", {"— Привет, — сказал он. — Как дела?", "— Хорошо.", "Он улыбнулся."}},
    {"EmptyAndBlankLines", {"", "— Да.", "   ", "", "Было поздно, — подумал он."}},
    {"TabBeforeTheDash", {"\t— Да.", "Ёлка стояла."}},
    {"FullStopAsDash", {"— Да.", "...и тогда он ушёл."}},
    {"HyphenDashes", {"- Привет, - сказал он. - Как дела?", "-- Ну, -- ответил он."}},
    {"PercentSignsAndNumbers", {"Рост на 50%, вес 100%% — и всё.", "№ 5 стоит 10 €."}},
    {"QuotationsInNarration", {"Он сказал: «Поздно, — думал он, — слишком поздно».", "„Да“, — кивнула она."}},
    // Tag text in the book itself is only text.
    {"TagTextInTheBook", {"<voice required=\"name = X\">— Да, — сказал он.", "</voice> & <speak>"}},
    {"ControlBytes", {"a\x0c" "b\x1a" "c\x01", "— Да\x7f."}},
    // Read by paragraphs: the lines after the first carry its voice.
    {"HardWrappedParagraphs",
     {"     — Я давно хотел тебе сказать, Александр Давидыч, что жизнь моя",
      "пошла не так, как я думал, — проговорил он, не глядя на друга. — Я",
      "ничего не сделал.",
      "     — Ты устал, голубчик, и больше ничего, я это вижу по твоему лицу,",
      "— продолжал Самойленко, — поезжай на месяц в горы, подыши воздухом и",
      "выспись."}},
};

// When outputEncoding is nullopt, the output takes the input's encoding. The name joins the three
// parts, for example "DialogueLines_Exact_Utf8ToWindows1251".
struct RunCase {
    TextCase text;
    ModeCase mode;
    TextEncoding encoding;
    std::optional<TextEncoding> outputEncoding;
    std::string name;
};

// With this, gtest prints a failing parameter by its name and not by its text lines.
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

std::vector<RunCase> RunCases()
{
    const ModeCase modes[] = {{"Exact", DialogueMode::Exact, ProcessDialogues},
                              {"Book", DialogueMode::Book, ProcessBookDialogues}};
    struct Encodings {
        const char* name;
        TextEncoding input;
        std::optional<TextEncoding> output;
    };
    // Utf8ToWindows1251 is the only row with an output encoding of its own: it reads UTF-8 and
    // writes Windows-1251.
    const Encodings encodings[] = {{"Windows1251", TextEncoding::Windows1251, std::nullopt},
                                   {"Utf8", TextEncoding::Utf8, std::nullopt},
                                   {"Utf16LE", TextEncoding::Utf16LE, std::nullopt},
                                   {"Koi8R", TextEncoding::Koi8R, std::nullopt},
                                   {"Utf8ToWindows1251", TextEncoding::Utf8, TextEncoding::Windows1251}};
    std::vector<RunCase> cases;
    // Each combination of text, mode and encoding comes up once, so each generated name is
    // distinct.
    for (const TextCase& text : kTexts)
        for (const ModeCase& mode : modes)
            for (const Encodings& encoding : encodings)
                cases.push_back({text, mode, encoding.input, encoding.output,
                                 std::string(text.name) + "_" + mode.name + "_" + encoding.name});
    return cases;
}

// A text in KOI8-R has none of the characters KOI8-R lacks: dashes, guillemets, quotes, № and
// €; they are written as KOI8-R texts write them.
std::string AsKoi8rText(std::string line)
{
    // Every occurrence of each listed character is replaced by its ASCII form, so "«Да»" becomes
    // "\"Да\"". The search starts again from the front after each replacement. The loop still
    // ends, because no replacement contains the character it replaces.
    for (const auto& [from, to] : {std::pair{"—", "-"}, {"«", "\""}, {"»", "\""}, {"„", "\""}, {"“", "\""},
                                   {"№", "N"}, {"€", "E"}})
        for (std::size_t at = line.find(from); at != std::string::npos; at = line.find(from))
            line.replace(at, std::strlen(from), to);
    return line;
}

class EncodedRun : public testing::TestWithParam<RunCase> {};

TEST_P(EncodedRun, GivesTheWindows1251RunReEncoded)
{
    const RunCase& c = GetParam();
    std::vector<std::string> text = c.text.lines;
    // The KOI8-R form of the text is made before both runs, so the Windows-1251 run and the
    // re-encoding path see the same characters.
    if (c.encoding == TextEncoding::Koi8R)
        for (std::string& line : text)
            line = AsKoi8rText(line);
    // The expected lines come from the program's own Windows-1251 run on the same text. The voice
    // names are passed in the program code page, and the receiver is empty. The lines are then
    // converted back to UTF-8 so they compare with Speakable's result.
    TStringList windows = test::ToDocument(text);
    c.mode.run(windows, Utf8ToProgramCodePage(test::kAuthorVoice), Utf8ToProgramCodePage(test::kSpeechVoice), {});
    std::vector<std::string> expected = test::ToUtf8Lines(windows);
    // KOI8-R has no em dash: the dash of a switch is its hyphen-minus.
    if (c.encoding == TextEncoding::Koi8R)
        for (std::string& line : expected)
            line = AsKoi8rText(line);

    // Speakable converts its output back to UTF-8, so the comparison is made in one encoding
    // whatever the case writes.
    SpeakableOptions options = Options(c.mode.mode);
    options.outputEncoding = c.outputEncoding;
    EXPECT_EQ(Speakable(text, c.encoding, options), expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, EncodedRun, testing::ValuesIn(RunCases()), CaseName<RunCase>);

TEST(EncodedRun, Windows1251TextGivesTheBytesOfTheRun)
{
    // Bytes that are not text in any other encoding stay bytes: the undefined 0x98 and a UTF-8
    // byte-order mark, which only Windows-1251 keeps in the first line.
    const std::string bytes = "\xEF\xBB\xBF\x97 \xc4\xe0\x98, \x97 \xf1\xea\xe0\xe7\xe0\xeb.\r\n%\r\n";
    // These are the lines of `bytes`, split at each CRLF and kept as raw bytes. The run tags them
    // in place, and its result must match the output byte for byte.
    TStringList windows;
    for (const std::string_view line : {"\xEF\xBB\xBF\x97 \xc4\xe0\x98, \x97 \xf1\xea\xe0\xe7\xe0\xeb.", "%"})
        windows.Add(line);
    ProcessDialogues(windows, "A", "S", {});
    // The voices are "A" and "S", as in the ProcessDialogues call, so both sides write the same
    // tags.
    SpeakableOptions options = Options(DialogueMode::Exact);
    options.authorVoice = "A";
    options.speechVoice = "S";

    // The output is taken without the conversion Speakable does, so the raw Windows-1251 bytes are
    // compared.
    const std::vector<std::string> output =
        SpeakableLines(DecodeText(ContentOf(bytes), TextEncoding::Windows1251), options);

    // The counts are checked first, so the indexed loop below never reads past the end of
    // `output`.
    ASSERT_EQ(static_cast<TStringList::Index>(output.size()), windows.Count());
    for (TStringList::Index i = 0; i < windows.Count(); ++i)
        EXPECT_EQ(output[static_cast<std::size_t>(i)], windows[i]) << i;
}

// ---- Characters Windows-1251 lacks -----------------------------------------------------------

struct ForeignCase {
    const char* name;
    DialogueMode mode;
    std::vector<std::string> lines;
    std::vector<std::string> expected; // {S} and {A} stand for the speech and the author tag
};

void PrintTo(const ForeignCase& c, std::ostream* os) { *os << c.name; }

class ForeignCharacters : public testing::TestWithParam<ForeignCase> {};

TEST_P(ForeignCharacters, CountAsLettersAndStayInPlace)
{
    // Both the input and the output are UTF-8 here, so no character is lost on the way back, and
    // ExpandTags turns {S} and {A} into the real tags.
    EXPECT_EQ(Speakable(GetParam().lines, TextEncoding::Utf8, Options(GetParam().mode)), ExpandTags(GetParam().expected));
}

// As an example, "— Café, — сказал он." gives "{S}— Café, {A}— сказал он.{A}". The opening dash
// starts the speech voice, the dash after the comma that follows a word brings back the author
// voice, and the author tag closes the line.
INSTANTIATE_TEST_SUITE_P(
    Texts, ForeignCharacters,
    testing::ValuesIn(std::vector<ForeignCase>{
        {"AccentInAWord", DialogueMode::Exact, {"— Привет, — сказала Élise.", "Café."},
         {"{S}— Привет, {A}— сказала Élise.{A}", "Café."}},
        // A letter ends the word before the comma, so the dash after it changes the voice.
        {"AccentBeforeTheComma", DialogueMode::Exact, {"— Café, — сказал он."}, {"{S}— Café, {A}— сказал он.{A}"}},
        {"StressMarkInsideAWord", DialogueMode::Exact, {"— Приве\xCC\x81т, — сказал он."},
         {"{S}— Приве\xCC\x81т, {A}— сказал он.{A}"}},
        {"StressMarkBeforeTheComma", DialogueMode::Exact, {"— Да\xCC\x81, — сказал он."},
         {"{S}— Да\xCC\x81, {A}— сказал он.{A}"}},
        {"EmojiAndFlags", DialogueMode::Exact, {"— Привет, — сказал он 😀🇷🇺.", "Он ушёл 👋"},
         {"{S}— Привет, {A}— сказал он 😀🇷🇺.{A}", "Он ушёл 👋"}},
        // A line that opens with one is narration; the dash comes from the other lines.
        {"OpeningALine", DialogueMode::Exact, {"é Он ушёл.", "— Да, — сказал он."},
         {"é Он ушёл.", "{S}— Да, {A}— сказал он.{A}"}},
        {"OpeningEveryLine", DialogueMode::Exact, {"Καλημέρα", "😀 Привет, é.", "ü— Да, — сказал Zoë."},
         {"Καλημέρα", "😀 Привет, é.", "ü— Да, — сказал Zoë.{A}"}},
        // Never the dialogue dash, however the lines use it.
        {"InPlaceOfADash", DialogueMode::Exact, {"é Привет, é сказал он, ü да.", "Он ушёл, é да, ü нет."},
         {"é Привет, é сказал он, ü да.", "Он ушёл, é да, ü нет."}},
        // As the last word before a dash it is followed by no punctuation: the voice stays.
        {"LastBeforeADash", DialogueMode::Exact, {"— Привет, é — сказал он.", "Zoë — ü и ö."},
         {"{S}— Привет, é — сказал он.{A}", "Zoë — ü и ö.{A}"}},
        {"BookModeKeepsEveryCharacter", DialogueMode::Book, {"— Café, — сказал Zoë.", "😀 Он ушёл."},
         {"{S}— Café, {A}— сказал Zoë.{A}", "😀 Он ушёл."}},
    }),
    CaseName<ForeignCase>);

TEST(ForeignCharacters, StayInPlaceInUtf16)
{
    // The input is UTF-16BE with its FE FF mark. The output keeps a byte-order mark in the same
    // encoding, and Speakable's conversion to UTF-8 turns it into EF BB BF.
    EXPECT_EQ(Speakable({"— Café, — сказал он 😀."}, TextEncoding::Utf16BE, Options(DialogueMode::Exact), "\xFE\xFF"),
              ExpandTags(std::vector<std::string>{"\xEF\xBB\xBF{S}— Café, {A}— сказал он 😀.{A}"}));
}

TEST(ForeignCharacters, CannotBeWrittenInWindows1251)
{
    SpeakableOptions options = Options(DialogueMode::Exact);
    options.outputEncoding = TextEncoding::Windows1251;
    // "— Да." alone could be written. "Café" has a character with no Windows-1251 code, so the
    // whole output throws.
    EXPECT_THROW(Speakable({"— Да.", "Café"}, TextEncoding::Utf8, options), EConvertError);
}

// ---- Output encodings and voice names ------------------------------------------------------

TEST(OutputEncoding, IsTheInputsUnlessGiven)
{
    SpeakableOptions options = Options(DialogueMode::Exact);
    // The KOI8-R input uses a hyphen as its dash. When the output stays KOI8-R, the hyphen is
    // written as a hyphen.
    const std::string koi8 = FromUtf8("- Да.\r\n", TextEncoding::Koi8R);
    EXPECT_EQ(SpeakableLines(DecodeText(ContentOf(koi8), TextEncoding::Koi8R), options),
              std::vector<std::string>{FromUtf8(ExpandTags("{S}- Да.{A}"), TextEncoding::Koi8R)});

    options.outputEncoding = TextEncoding::Utf8;
    // When the same input is written as UTF-8, the dialogue hyphen becomes an em dash.
    EXPECT_EQ(SpeakableLines(DecodeText(ContentOf(koi8), TextEncoding::Koi8R), options),
              std::vector<std::string>{ExpandTags("{S}— Да.{A}")});
}

TEST(OutputEncoding, KeepsTheByteOrderMarkOfTheSameEncoding)
{
    // A UTF-8 byte-order mark comes through when the output is also UTF-8.
    EXPECT_EQ(Speakable({"— Да.", "Нет."}, TextEncoding::Utf8, Options(DialogueMode::Exact), "\xEF\xBB\xBF"),
              ExpandTags(std::vector<std::string>{"\xEF\xBB\xBF{S}— Да.{A}", "Нет."}));
    SpeakableOptions options = Options(DialogueMode::Exact);
    options.outputEncoding = TextEncoding::Windows1251;
    // When the output is Windows-1251, no mark is written, and only the text comes back.
    EXPECT_EQ(Speakable({"Нет."}, TextEncoding::Utf8, options, "\xEF\xBB\xBF"), std::vector<std::string>{"Нет."});
}

TEST(OutputEncoding, WritesVoiceNamesInIt)
{
    SpeakableOptions options = Options(DialogueMode::Exact);
    options.speechVoice = "Zoë";
    // In UTF-8 the name is written as given, and the author tag goes at the end of the line.
    EXPECT_EQ(Speakable({"— Да."}, TextEncoding::Utf8, options)[0],
              "<voice required=\"name = Zoë\">— Да." + VoiceTag(test::kAuthorVoice));
    // As the voice lists show it in Windows-1251.
    options.outputEncoding = TextEncoding::Windows1251;
    EXPECT_EQ(Speakable({"— Да."}, TextEncoding::Utf8, options)[0],
              "<voice required=\"name = Zoe\">— Да." + VoiceTag(test::kAuthorVoice));
    options.outputEncoding = TextEncoding::Koi8R;
    try {
        // KOI8-R has no code for ë. The error names the character, its code point, the option that
        // holds it, and the encoding.
        Speakable({"— Да."}, TextEncoding::Utf8, options);
        FAIL() << "no error";
    } catch (const EConvertError& error) {
        EXPECT_STREQ(error.what(), "The character \"ë\" (U+00EB) in the speech voice's name has no code in KOI8-R");
    }
}

// Both the Windows-1251 run and the re-encoding writers take the tag as VoiceTag writes it.
TEST(OutputEncoding, WritesMarkupInVoiceNamesAsCharacterReferences)
{
    SpeakableOptions options = Options(DialogueMode::Exact);
    // The name holds a quote, angle brackets and an ampersand. Each must come out as a character
    // reference, so the name cannot close the attribute or the tag.
    options.speechVoice = "x\"><audio src=\"e\"/>&";
    for (const TextEncoding encoding :
         {TextEncoding::Windows1251, TextEncoding::Utf8, TextEncoding::Utf16LE, TextEncoding::Koi8R}) {
        // The hyphen dash of the input is written as an em dash in every encoding except KOI8-R,
        // which keeps the hyphen.
        EXPECT_EQ(Speakable({"- Да."}, encoding, options)[0],
                  "<voice required=\"name = x&quot;&gt;&lt;audio src=&quot;e&quot;/&gt;&amp;\">"
                      + std::string(encoding == TextEncoding::Koi8R ? "-" : "—") + " Да." + VoiceTag(test::kAuthorVoice))
            << DisplayName(encoding);
    }
}

TEST(OutputEncoding, SsmlIsUtf8Only)
{
    SpeakableOptions options = Options(DialogueMode::Exact, OutputFormat::Ssml);
    // For SSML the output is UTF-8, even when the input is KOI8-R and no output encoding is given.
    EXPECT_EQ(OutputEncodingOf(options, TextEncoding::Koi8R), TextEncoding::Utf8);
    options.outputEncoding = TextEncoding::Utf8;
    EXPECT_EQ(OutputEncodingOf(options, TextEncoding::Windows1251), TextEncoding::Utf8);
    options.outputEncoding = TextEncoding::Windows1251;
    // An explicit non-UTF-8 output for SSML is refused when the output encoding is worked out,
    // before any text is written.
    EXPECT_THROW(OutputEncodingOf(options, TextEncoding::Utf8), EConvertError);
}

// ---- Files ---------------------------------------------------------------------------------

TEST(SpeakableFile, IsWrittenInTheInputsEncodingFoundFromItsBytes)
{
    test::TempFolder folder;
    const std::string in = folder / "book.txt";
    const std::string out = folder / "book.tagged.txt";
    // The file is UTF-16LE with its FF FE mark, and its lines are separated by a bare LF.
    test::WriteBytes(in, "\xFF\xFE" + FromUtf8("— Да, — сказал он.\nНет.", TextEncoding::Utf16LE));

    InputText input = ReadInputText(in, std::nullopt);
    EXPECT_EQ(input.text.encoding, TextEncoding::Utf16LE);
    EXPECT_EQ(input.encodingReason, "byte-order mark");
    // SaveSpeakable returns the encoding it wrote, which is the detected input encoding because no
    // other one was given.
    EXPECT_EQ(SaveSpeakable(input.text, Options(DialogueMode::Exact), out), TextEncoding::Utf16LE);

    // The written file keeps the FF FE mark, and every line ends in CRLF, the last one included,
    // although the input used LF.
    EXPECT_EQ(test::ReadBytes(out),
              "\xFF\xFE" + FromUtf8(ExpandTags("{S}— Да, {A}— сказал он.{A}\r\nНет.\r\n"), TextEncoding::Utf16LE));
}

TEST(SpeakableFile, IsNotWrittenWhenTheTextCannotBe)
{
    test::TempFolder folder;
    const std::string out = folder / "out.txt";
    // "old" is there to show whether the failed save below touched the file.
    test::WriteBytes(out, "old");
    test::WriteBytes(folder / "book.txt", "ok\r\n\xCF\xF0\xE8");
    // These bytes are not valid UTF-8, so forcing UTF-8 throws. Left to detection, the same file
    // is read and the reason names the Cyrillic guess.
    EXPECT_THROW(ReadInputText(folder / "book.txt", TextEncoding::Utf8), EConvertError);
    EXPECT_EQ(ReadInputText(folder / "book.txt", std::nullopt).encodingReason,
              "not UTF-8; its letters read as Russian in Windows-1251 at least as well as in KOI8-R");

    test::WriteBytes(folder / "book.txt", "— Café");
    InputText input = ReadInputText(folder / "book.txt", TextEncoding::Utf8);
    SpeakableOptions options = Options(DialogueMode::Exact);
    options.outputEncoding = TextEncoding::Koi8R;
    // The input reads fine as UTF-8, but the text cannot be written in KOI8-R. The save throws,
    // and the existing file keeps "old".
    EXPECT_THROW(SaveSpeakable(input.text, options, out), EConvertError);
    EXPECT_EQ(test::ReadBytes(out), "old");
}

// ---- Books ---------------------------------------------------------------------------------

using Lines = std::vector<std::string>;
using test::Fb2Of;

// The paragraphs of the story, as a text file has them one a line (UTF-8).
const Lines kStory = {
    "Глава первая",
    "Вечером пришёл Иван.",
    "— Здравствуй, — сказал он. — Не ждали?",
    "— Ждали, — ответила она.",
    "Он подумал: «Поздно, — думал он, — слишком поздно».",
    "— …",
};

std::string StoryAsText()
{
    // Each paragraph ends in LF, the last one included.
    std::string text;
    for (const std::string& line : kStory)
        text += line + "\n";
    return text;
}

// The story as FictionBook paragraphs, `title` first.
std::string StoryAsFb2(const std::string& title)
{
    // The loop starts at 1, because kStory[0] is the heading and comes in through `title`.
    // StoryAsFb2("") therefore gives a book with no title.
    std::string section = title;
    for (std::size_t i = 1; i < kStory.size(); ++i)
        section += "<p>" + kStory[i] + "</p>";
    return Fb2Of("<section>" + section + "</section>");
}

// The file as both front ends read it, its format told from the content.
DecodedText Read(const test::TempFolder& folder, const std::string& name, const std::string& bytes)
{
    test::WriteBytes(folder / name, bytes);
    // UTF-8 is given, so only the format is worked out from the bytes.
    return ReadInputText(folder / name, TextEncoding::Utf8).text;
}

class SameStory : public ::testing::TestWithParam<std::tuple<DialogueMode, OutputFormat>> {};

TEST_P(SameStory, AsTextAndAsFictionBookGivesTheSameTaggedParagraphs)
{
    const auto [mode, format] = GetParam();
    const test::TempFolder folder;
    const DecodedText text = Read(folder, "story.txt", StoryAsText());
    // The book marks as a title what the text's heading line is.
    const DecodedText book = Read(folder, "story.fb2", StoryAsFb2("<title><p>" + kStory[0] + "</p></title>"));
    // A plain text has no line kinds. The book has one kind for each paragraph, the title
    // included, which makes six for kStory.
    ASSERT_TRUE(text.kinds.empty());
    ASSERT_EQ(book.kinds.size(), kStory.size());
    // In each mode and format, the book's markup gives exactly the tagged lines of the plain text.
    EXPECT_EQ(SpeakableLines(book, Options(mode, format)), SpeakableLines(text, Options(mode, format)));
}

INSTANTIATE_TEST_SUITE_P(Runs, SameStory,
                         ::testing::Combine(::testing::Values(DialogueMode::Exact, DialogueMode::Book),
                                            ::testing::Values(OutputFormat::Sapi, OutputFormat::Ssml)),
                         [](const auto& info) {
                             // This gives names such as "ExactSapi" and "BookSsml".
                             return std::string(std::get<0>(info.param) == DialogueMode::Exact ? "Exact" : "Book")
                                    + (std::get<1>(info.param) == OutputFormat::Sapi ? "Sapi" : "Ssml");
                         });

class BookHeadings : public ::testing::TestWithParam<DialogueMode> {};

// A title set as dialogue would be: in the book's markup it is a heading, which neither it nor
// the dialogue found in the paragraphs after it can change.
TEST_P(BookHeadings, AreNeverDialogueAndChangeNoOtherLine)
{
    const test::TempFolder folder;
    const SpeakableOptions options = Options(GetParam(), OutputFormat::Ssml);
    const std::string title = "— Ну, — сказал он. — Пошли!";
    Lines titled = SpeakableLines(
        Read(folder, "titled.fb2", StoryAsFb2("<title><p>" + title + "</p><p>% Часть %% первая</p></title>")), options);
    const Lines untitled = SpeakableLines(Read(folder, "untitled.fb2", StoryAsFb2("")), options);
    const std::string author = "<voice name=\"" + std::string(test::kAuthorVoice) + "\">";
    // The only difference is the two heading lines.
    ASSERT_EQ(titled.size(), untitled.size() + 2);
    // The pause after a heading comes after its last line.
    EXPECT_EQ(titled[2], author + title + "</voice><break time=\"600ms\"/>");
    EXPECT_EQ(titled[3], author + "% Часть %% первая</voice><break time=\"1200ms\"/>");
    // Once the heading lines are removed, the rest must equal the untitled book, so the heading
    // changed no other line.
    titled.erase(titled.begin() + 2, titled.begin() + 4);
    EXPECT_EQ(titled, untitled);
}

INSTANTIATE_TEST_SUITE_P(Modes, BookHeadings, ::testing::Values(DialogueMode::Exact, DialogueMode::Book),
                         [](const auto& info) { return info.param == DialogueMode::Exact ? "Exact" : "Book"; });

TEST(BookHeadings, EndAQuotationLeftOpenInTheBookMode)
{
    const test::TempFolder folder;
    // The quotation goes on into the next paragraph, as a letter does; the next chapter's title
    // is the author's.
    const DecodedText book = Read(
        folder, "letter.fb2",
        Fb2Of("<section><p>Он прочёл: «Дорогой друг,</p></section><section><title><p>* * *</p></title>"
              "<p>Утром он уехал.</p></section>"));
    // The quotation opened in the first paragraph ends with it: the line closes with the author
    // tag. The heading "* * *" and the paragraph after it carry no tags at all.
    EXPECT_EQ(SpeakableLines(book, Options(DialogueMode::Book, OutputFormat::Sapi)),
              (Lines{test::ExpandTags("{A}Он прочёл: {S}«Дорогой друг,{A}"), "* * *", "Утром он уехал."}));
}

TEST(BookInput, IsReadInTheDeclaredEncodingWhateverIsGiven)
{
    const test::TempFolder folder;
    test::WriteBytes(folder / "book.fb2", Fb2Of("<p>Ёлка</p>", "", "windows-1251"));
    // The given encoding is KOI8-R in one pass and none in the other. In both passes the book is
    // read in the windows-1251 its declaration names.
    for (const std::optional<TextEncoding> given : {std::optional(TextEncoding::Koi8R), std::optional<TextEncoding>()}) {
        const InputText input = ReadInputText(folder / "book.fb2", given);
        EXPECT_EQ(input.format, BookFormat::Fb2);
        // The text is handed on as UTF-8, so the output defaults to UTF-8 whatever the file's
        // bytes were.
        EXPECT_EQ(input.text.encoding, TextEncoding::Utf8) << "the output of a book defaults to UTF-8";
        EXPECT_EQ(input.encodingReason, "FictionBook 2 in windows-1251");
        EXPECT_EQ(SpeakableLines(input.text, Options(DialogueMode::Book, OutputFormat::Sapi)),
                  Lines{test::ExpandTags("{A}Ёлка")});
    }
}

TEST(BookInput, GivenAsTextIsReadAsText)
{
    const test::TempFolder folder;
    const std::string fb2 = Fb2Of("<p>Да</p>");
    test::WriteBytes(folder / "book.fb2", fb2);
    // Passing BookFormat::Text skips the FictionBook reading, so the first line is the raw XML
    // declaration.
    const InputText input = ReadInputText(folder / "book.fb2", TextEncoding::Utf8, BookFormat::Text);
    EXPECT_EQ(input.format, BookFormat::Text);
    EXPECT_EQ(input.text.lines[0], "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
}

TEST(BookInput, ThatCannotBeReadNamesTheFileAndTheReason)
{
    const test::TempFolder folder;
    test::WriteBytes(folder / "book.epub", test::EpubOf({{"one.xhtml", std::nullopt}}));
    try {
        ReadInputText(folder / "book.epub", std::nullopt);
        ADD_FAILURE() << "the book was read";
    } catch (const EBookError& failure) {
        // The message gives the file path and the spine entry that cannot be found, with its path
        // inside the archive.
        EXPECT_EQ(failure.what(), "Cannot read book \"" + folder / "book.epub"
                                      + "\": its spine names \"OEBPS/one.xhtml\", which its archive lacks");
    }
}

// ---- The voices of speakers --------------------------------------------------------------

const std::vector<std::string> kSpeakersBook{"Глава", "— Пойдём, — сказал он.", "— Иду в 1812 году, — ответила она.",
                                             "— Вздор, — сказал Павел Петрович.", "Вошла Фенечка."};

// `tagged` with the SAPI tags of the speakers' voices in UTF-8.
std::vector<std::string> SapiVoiced(const std::vector<std::string>& tagged)
{
    // Each placeholder of three characters is replaced, wherever it occurs, by the VoiceTag of the
    // fixed name that SpeakerOptions gives that role. The search starts again from the front after
    // each replacement.
    std::vector<std::string> lines;
    for (std::string line : tagged) {
        for (const auto& [mark, voice] : {std::pair{"{A}", "Author"}, {"{S}", "Speech"}, {"{M}", "Male"},
                                          {"{F}", "Female"}, {"{1}", "Own"}})
            for (std::size_t at; (at = line.find(mark)) != std::string::npos;)
                line.replace(at, 3, VoiceTag(voice));
        lines.push_back(line);
    }
    return lines;
}

SpeakableOptions SpeakerOptions(OutputFormat format)
{
    // The character voices are keyed by names in the program code page. "Нет такого" names nobody
    // in kSpeakersBook, so its voice never appears.
    SpeakableOptions options = Options(DialogueMode::Book, format);
    options.authorVoice = "Author";
    options.speechVoice = "Speech";
    options.maleVoice = "Male";
    options.femaleVoice = "Female";
    options.characterVoices = {{Utf8ToProgramCodePage("Павел"), "Own"}, {Utf8ToProgramCodePage("Нет такого"), "None"}};
    return options;
}

// The program's own run, tagging the lines in place, and the writer of every other encoding give
// the same voices.
TEST(SpeakerVoices, AreWrittenIntoTheSapiTagsOfEveryEncoding)
{
    // "он" gets the male voice and "она" the female one. "Павел Петрович" gets Own through the
    // entry "Павел". The last line, with no dialogue, gets no tag, and the number stays as digits
    // in SAPI.
    const std::vector<std::string> expected = SapiVoiced({"{A}Глава", "{M}— Пойдём, {A}— сказал он.{A}",
                                                          "{F}— Иду в 1812 году, {A}— ответила она.{A}",
                                                          "{1}— Вздор, {A}— сказал Павел Петрович.{A}", "Вошла Фенечка."});
    // Windows-1251 goes through the in-place run, and the other two encodings through the writer.
    // All three must give the same tags.
    for (const TextEncoding encoding : {TextEncoding::Windows1251, TextEncoding::Utf8, TextEncoding::Utf16LE})
        EXPECT_EQ(Speakable(kSpeakersBook, encoding, SpeakerOptions(OutputFormat::Sapi)), expected)
            << DisplayName(encoding);
}

TEST(SpeakerVoices, AreTheVoiceElementsOfSsml)
{
    // In SSML every line is wrapped in voice elements. 1812 gets a sub element with its spoken
    // words. The first line is followed by 1200 ms, each dialogue line by 600 ms, and the last
    // line by no break.
    EXPECT_EQ(Speakable(kSpeakersBook, TextEncoding::Utf8, SpeakerOptions(OutputFormat::Ssml)),
              (std::vector<std::string>{
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                  "<speak version=\"1.1\" xmlns=\"http://www.w3.org/2001/10/synthesis\" xml:lang=\"ru-RU\">",
                  "<voice name=\"Author\">Глава</voice><break time=\"1200ms\"/>",
                  "<voice name=\"Male\">— Пойдём, </voice><voice name=\"Author\">— сказал он.</voice>"
                  "<break time=\"600ms\"/>",
                  "<voice name=\"Female\">— Иду в <sub alias=\"тысяча восемьсот двенадцатом\">1812</sub> году, "
                  "</voice><voice name=\"Author\">— ответила она.</voice><break time=\"600ms\"/>",
                  "<voice name=\"Own\">— Вздор, </voice><voice name=\"Author\">— сказал Павел Петрович.</voice>"
                  "<break time=\"600ms\"/>",
                  "<voice name=\"Author\">Вошла Фенечка.</voice>", "</speak>"}));
}

// The spoken text in SAPI tags keeps the speakers' voices around what it changes.
TEST(SpeakerVoices, StayAroundTheSpokenTextInSapiTags)
{
    SpeakableOptions options = SpeakerOptions(OutputFormat::Sapi);
    // With spokenSapi the SAPI text carries the spoken form: the number becomes words and the
    // pause becomes a silence tag. The speakers' voice tags stay where they were.
    options.spokenSapi = true;
    // Index 2 is the third line, the one with the number.
    EXPECT_EQ(Speakable(kSpeakersBook, TextEncoding::Utf8, options)[2],
              SapiVoiced({"{F}— Иду в тысяча восемьсот двенадцатом году, {A}— ответила она.{A}"
                          "<silence msec=\"600\"/>"})[0]);
}

// A voice of women only: the men speak with the speech voice, as everyone did before.
TEST(SpeakerVoices, NotGivenAreTheSpeechVoice)
{
    SpeakableOptions options = SpeakerOptions(OutputFormat::Sapi);
    // With no male voice and no character voices, "он" and Павел fall back to the speech voice,
    // while "она" keeps the female voice.
    options.maleVoice.clear();
    options.characterVoices.clear();
    EXPECT_EQ(Speakable(kSpeakersBook, TextEncoding::Utf8, options),
              SapiVoiced({"{A}Глава", "{S}— Пойдём, {A}— сказал он.{A}", "{F}— Иду в 1812 году, {A}— ответила она.{A}",
                          "{S}— Вздор, {A}— сказал Павел Петрович.{A}", "Вошла Фенечка."}));
}

} // namespace
} // namespace sermora
