// The corrections of a processing: their file read back and refused where it is bad or made for
// another text, each corrected stretch in its voice and nothing else, and the script of the
// processed text, which must voice every stretch as the saved SSML does.

#include "DialogueText.h"
#include "EncodedText.h"
#include "SsmlPieces.h"

#include "corrections/CorrectedSwitches.h"
#include "corrections/CorrectionsFile.h"
#include "corrections/TextHash.h"
#include "document/CodePage.h"
#include "script/Script.h"
#include "speakable/SpeakableText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sermora {
namespace {

using test::CaseName;

// Puts the lines through the same file bytes and decoder a UTF-8 file on disk goes through.
DecodedText Document(const std::vector<std::string>& utf8Lines)
{
    return DecodeText(test::ContentOf(test::FileBytes(utf8Lines, TextEncoding::Utf8)), TextEncoding::Utf8);
}

// ---- The file ---------------------------------------------------------------------------------

TEST(CorrectionsFile, IsWrittenAndReadBack)
{
    // Hash, mode, then corrections as paragraph, offset, voice and name; the character's name is
    // kept in the program code page.
    const CorrectionsFile file{0x0123456789abcdefULL, "book",
                               {{0, 0, CorrectedVoice::Author, ""},
                                {11, 40, CorrectedVoice::Male, ""},
                                {13, 2, CorrectedVoice::Character, Utf8ToProgramCodePage("Наташа Ростова")}}};
    const std::string text = CorrectionsText(file);
    // The file counts paragraphs from 1 while Correction counts from 0, so 0, 11 and 13 are
    // written 1, 12 and 14; the hash is 16 lowercase hexadecimal digits and the name is written as
    // UTF-8.
    EXPECT_EQ(text, "sermora-corrections 1\ntext 0123456789abcdef\nmode book\n"
                    "1 0 author\n12 40 male\n14 2 character Наташа Ростова\n");
    // Reading back gives an equal value, the name converted back into the code page.
    EXPECT_EQ(ReadCorrections(text), file);
}

TEST(CorrectionsFile, TakesCommentsBlankLinesCrLfAndAnyOrderOfCorrections)
{
    // Comment and blank lines may come even before the first line, and CRLF line ends are taken.
    const CorrectionsFile file = ReadCorrections("# made by hand\r\nsermora-corrections 1\r\n\r\ntext 00000000000000ff\r\n"
                                                 "mode exact\r\n5 3 female\r\n# a comment\r\n2 0 speech\r\n");
    EXPECT_EQ(file.textHash, 0xffU);
    EXPECT_EQ(file.mode, "exact");
    // Corrections come back in place order whatever the file's order: "5 3" and "2 0" become {4,
    // 3} and {1, 0}, stored as {1, 0} first.
    EXPECT_EQ(file.corrections, (std::vector<Correction>{{1, 0, CorrectedVoice::Speech, ""},
                                                         {4, 3, CorrectedVoice::Female, ""}}));
}

// One malformed file and the exact message ReadCorrections must throw for it.
struct BadFile {
    const char* name;
    std::string text;
    std::string message;
};

const std::string kHead = "sermora-corrections 1\ntext 0123456789abcdef\nmode book\n";

std::vector<BadFile> BadFiles()
{
    // Problems on a line begin "line N:", while running out of file before the hash and mode has
    // no line number, so "Empty" and "NoMode" share a message. A number too large for its type is
    // reported as no number at all, and a paragraph over 1000000000 has its own message. A
    // repeated place is found even when another line lies between the two, and is reported as it
    // stands in the file, counted from 1.
    return {
        {"Empty", "", "the file ends before its text's hash and mode"},
        {"NoFirstLine", "text 0123456789abcdef\n",
         "line 1: this is no corrections file: it is to begin with \"sermora-corrections 1\""},
        {"NoHash", "sermora-corrections 1\nmode book\n",
         "line 2: the text's hash is to come first: \"text\" and 16 hexadecimal digits"},
        {"ShortHash", "sermora-corrections 1\ntext 12ab\n", "line 2: the text's hash is to be 16 hexadecimal digits"},
        {"HashNotHex", "sermora-corrections 1\ntext 0123456789abcdeg\n",
         "line 2: the text's hash is to be 16 hexadecimal digits"},
        {"NoMode", "sermora-corrections 1\ntext 0123456789abcdef\n", "the file ends before its text's hash and mode"},
        {"OtherMode", "sermora-corrections 1\ntext 0123456789abcdef\nmode fast\n",
         "line 3: the mode is to come next: \"mode exact\" or \"mode book\""},
        {"ParagraphZero", kHead + "0 1 author\n", "line 4: paragraphs are counted from 1"},
        {"ParagraphNoNumber", kHead + "x 1 author\n", "line 4: the paragraph is to be a number, not \"x\""},
        {"NegativeOffset", kHead + "1 -1 author\n", "line 4: the offset is to be a number, not \"-1\""},
        {"HugeOffset", kHead + "1 99999999999999999999 author\n",
         "line 4: the offset is to be a number, not \"99999999999999999999\""},
        {"LargeParagraph", kHead + "1000000001 0 author\n", "line 4: the paragraph is larger than 1000000000"},
        {"NoVoice", kHead + "1 2\n",
         "line 4: the voice is to be author, speech, male, female or character, not \"\""},
        {"OtherVoice", kHead + "1 2 child\n",
         "line 4: the voice is to be author, speech, male, female or character, not \"child\""},
        {"MoreFields", kHead + "1 2 male loudly\n", "line 4: more fields after the voice"},
        {"CharacterUnnamed", kHead + "1 2 character\n", "line 4: no character's name after \"character\""},
        {"CharacterNotUtf8", kHead + "1 2 character \xC0\xC1\n", "line 4: the character's name is not valid UTF-8"},
        {"CharacterControl", kHead + "1 2 character A\tB\n", "line 4: the character's name holds a control character"},
        {"CharacterOutsideCodePage", kHead + "1 2 character 日本\n",
         "line 4: the character's name \"日本\" has a letter that Windows-1251 lacks"},
        {"SamePlaceTwice", kHead + "3 7 male\n1 0 author\n3 7 female\n",
         "line 6: a second correction at paragraph 3, offset 7"},
        {"LongLine", kHead + "1 2 character " + std::string(1100, 'a') + "\n",
         "line 4: the line is longer than 1024 bytes"},
    };
}

class BadCorrectionsFile : public testing::TestWithParam<BadFile> {};

TEST_P(BadCorrectionsFile, IsRefusedNamingTheLine)
{
    // FAIL runs only when the bad text was accepted; otherwise the message must match exactly.
    try {
        ReadCorrections(GetParam().text);
        FAIL() << "taken";
    } catch (const ECorrectionsError& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, BadCorrectionsFile, testing::ValuesIn(BadFiles()), CaseName<BadFile>);

TEST(CorrectionsFile, IsBoundedInSizeAndCount)
{
    // One byte over kLongestCorrectionsFile is refused though every byte is a comment character.
    EXPECT_THROW(ReadCorrections(std::string(kLongestCorrectionsFile + 1, '#')), ECorrectionsError);
    std::string many = kHead;
    for (std::size_t i = 0; i <= kMostCorrections; ++i)
        many += std::to_string(i + 1) + " 0 male\n";
    try {
        ReadCorrections(many);
        FAIL() << "taken";
    } catch (const ECorrectionsError& error) {
        EXPECT_EQ(std::string(error.what()), "line 100004: more than 100000 corrections");
    }
}

TEST(CorrectionsFile, SetCorrectionKeepsOrderAndReplacesTheSamePlace)
{
    std::vector<Correction> corrections;
    // SetCorrection inserts in place order and replaces a correction at an equal paragraph and
    // offset: the third call turns {4, 1} from male to female, and {2, 9} stays before it.
    SetCorrection(corrections, {4, 1, CorrectedVoice::Male, ""});
    SetCorrection(corrections, {2, 9, CorrectedVoice::Author, ""});
    SetCorrection(corrections, {4, 1, CorrectedVoice::Female, ""});
    EXPECT_EQ(corrections, (std::vector<Correction>{{2, 9, CorrectedVoice::Author, ""},
                                                    {4, 1, CorrectedVoice::Female, ""}}));
}

// ---- Fitting the text -------------------------------------------------------------------------

class CorrectionsFor : public testing::Test {
protected:
    // Three paragraphs, the last empty; the file's one correction, at index 1 offset 2, lies
    // inside the second.
    DecodedText text = Document({"Он сказал:", "— Иди.", ""});
    // The hash is taken from this very text, so the fixture as it stands is accepted.
    CorrectionsFile file{TextHash(text), "exact", {{1, 2, CorrectedVoice::Female, ""}}};

    // Gives the refusal's message, or "taken" when CheckCorrectionsFor accepts.
    std::string Refusal()
    {
        try {
            CheckCorrectionsFor(file, text, "exact");
        } catch (const ECorrectionsError& error) {
            return error.what();
        }
        return "taken";
    }
};

TEST_F(CorrectionsFor, TheirOwnTextAreTaken)
{
    EXPECT_EQ(Refusal(), "taken");
}

TEST_F(CorrectionsFor, AChangedTextIsRefused)
{
    // One character differs; only the message's start and end are checked since the hash digits
    // between them depend on the text.
    text = Document({"Он сказал:", "— Иди!", ""});
    EXPECT_TRUE(Refusal().ends_with("): the text has changed")) << Refusal();
    EXPECT_TRUE(Refusal().starts_with("they were made for another text (its hash ")) << Refusal();
}

TEST_F(CorrectionsFor, AnotherForeignCharacterInTheSamePlaceIsAnotherText)
{
    DecodedText first = Document({"— 日"});
    DecodedText second = Document({"— 本"});
    // Both lines are the same bytes in the code page, yet the hashes must differ, so the hash
    // takes in the foreign characters too.
    EXPECT_EQ(first.lines[0], second.lines[0]);
    EXPECT_NE(TextHash(first), TextHash(second));
}

TEST_F(CorrectionsFor, AnotherModeIsRefused)
{
    file.mode = "book";
    EXPECT_EQ(Refusal(), "they were made in the book mode, not in the exact mode");
}

TEST_F(CorrectionsFor, PlacesOutsideTheTextAreRefused)
{
    file.corrections = {{3, 0, CorrectedVoice::Male, ""}};
    // Places are reported counted from 1: index 3 is paragraph 4 of 3; index 2 is the empty last
    // paragraph, where even offset 0 holds no character.
    EXPECT_EQ(Refusal(), "paragraph 4 is past the end of the text, which has 3");
    file.corrections = {{2, 0, CorrectedVoice::Male, ""}};
    EXPECT_EQ(Refusal(), "paragraph 3 has no character at offset 0");
}

// ---- The corrected switches -------------------------------------------------------------------

struct SwitchCase {
    const char* name;
    // Each inner vector is what the wrapped finder yields for one line; every line fed in is the
    // ten characters "0123456789".
    std::vector<std::vector<VoiceSwitch>> found; // by line, of lines of 10 characters
    std::vector<Correction> corrections;
    std::vector<std::vector<VoiceSwitch>> corrected;
};

// Builds a speech switch at a character offset; the speaker and marker flag default to any speaker
// and off.
constexpr VoiceSwitch Speech(std::size_t at, SpeakerVoice speaker = kAnySpeaker, bool onMarker = false)
{
    return {at, Voice::Speech, onMarker, speaker};
}
constexpr VoiceSwitch Author(std::size_t at)
{
    return {at, Voice::Author};
}

std::vector<SwitchCase> SwitchCases()
{
    const Correction male{0, 0, CorrectedVoice::Male, ""};
    // Copies a correction and moves it to the given place.
    const auto at = [](Correction c, std::size_t paragraph, std::size_t offset) {
        c.paragraph = paragraph;
        c.offset = offset;
        return c;
    };
    // E.g. in the first case switches at 0, 4 and 7 make stretches [0,4), [4,7), [7,10); offset 5
    // lies in [4,7), so only the switch at 4 becomes male speech. In the second, offset 9 lies in
    // [3,10), the line's last stretch, so a switch back to the author voice is added at 10. In the
    // third the stretch begun at 2 runs through the empty line into the next, so both corrections
    // land in one stretch.
    return {
        {"MiddleStretchTakesTheVoiceAlone",
         {{Speech(0, kAnySpeaker, true), Author(4), Speech(7)}, {}},
         {at(male, 0, 5)},
         {{Speech(0, kAnySpeaker, true), Speech(4, kMaleSpeaker), Speech(7)}, {}}},
        {"LastStretchSwitchesBackAtTheLineEnd",
         {{Author(3)}, {}},
         {at(male, 0, 9)},
         {{Speech(3, kMaleSpeaker), Author(10)}, {}}},
        {"StretchGoingOnFromTheLineBefore",
         {{Speech(2)}, {}, {Author(5)}},
         {at(male, 1, 4), at(male, 2, 0)},
         {{Speech(2)}, {Speech(0, kMaleSpeaker), Speech(10)}, {Speech(0, kMaleSpeaker), Author(5)}}},
        {"TwoCorrectionsOfOneStretchTheLastWins",
         {{Author(3)}},
         {at(male, 0, 4), {0, 8, CorrectedVoice::Author, ""}},
         {{Author(3), Author(10)}}},
        {"OffsetPastTheLineIsItsLastStretch",
         {{Speech(0), Author(6)}},
         {at(male, 0, 400)},
         {{Speech(0), Speech(6, kMaleSpeaker), Author(10)}}},
        {"SwitchesAtOnePlaceTheLastOpensTheStretch",
         {{Author(0), Speech(0), Author(10)}},
         {{0, 0, CorrectedVoice::Female, ""}},
         {{Author(0), Speech(0, kFemaleSpeaker), Author(10)}}},
        {"CharactersByNameOthersSpeakWithTheSpeechVoice",
         {{Author(0), Speech(5)}},
         {{0, 1, CorrectedVoice::Character, "B"}, {0, 6, CorrectedVoice::Character, "C"}},
         {{Speech(0, kFirstCharacter + 1), Speech(5), Speech(10)}}},
    };
}

class CorrectedSwitches : public testing::TestWithParam<SwitchCase> {};

TEST_P(CorrectedSwitches, ChangeTheCorrectedStretchesOnly)
{
    const SwitchCase& c = GetParam();
    std::size_t line = 0;
    // The lambda plays the uncorrected finder, giving each line its switches in turn; {"A", "B"}
    // are the character names, so "B" speaks as kFirstCharacter + 1 and the unknown "C" keeps the
    // speech voice.
    const SwitchFinder finder = CorrectedSwitchFinder(
        [&](std::string_view, std::vector<VoiceSwitch>& switches) {
            switches.insert(switches.end(), c.found[line].begin(), c.found[line].end());
            ++line;
        },
        c.corrections, {"A", "B"});
    for (std::size_t i = 0; i < c.found.size(); ++i) {
        std::vector<VoiceSwitch> switches;
        // Lines must be fed in order: the lambda counts them by calls, and the wrapper carries a
        // stretch from one line into the next.
        finder("0123456789", switches);
        EXPECT_EQ(switches, c.corrected[i]) << "line " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, CorrectedSwitches, testing::ValuesIn(SwitchCases()), CaseName<SwitchCase>);

// ---- The script and the saves ------------------------------------------------------------------

const std::vector<std::string> kBook = {
    "Глава первая",
    "",
    "Вечер был тих. Марья Ивановна вздохнула и сказала:",
    "— Пора домой.",
    "— Нет, — сказал Пётр, — ещё рано.",
    "— Как знаешь, — ответила она. — А я пойду.",
    "Он остался один. «Всё пройдёт», — подумал он.",
    "",
    "Глава вторая",
    "— Кто там? — спросил голос 日 за дверью.",
};

SpeakableOptions Options(DialogueMode mode, bool speakers)
{
    SpeakableOptions options;
    options.mode = mode;
    options.format = OutputFormat::Ssml;
    options.authorVoice = "ru";
    options.speechVoice = "ru+f5";
    if (speakers) {
        options.maleVoice = "ru+m3";
        options.femaleVoice = "ru+f2";
    }
    return options;
}

// The UTF-8 of the characters [from, from + length) of UTF-8 text whose characters are all in
// the Basic Multilingual Plane, where a UTF-16 code unit is a character.
std::string Characters(std::string_view utf8, std::size_t from, std::size_t length)
{
    // A character starts at each byte whose top bits are not 10; `at` runs up to size inclusive so
    // a range ending at the text's end is found. E.g. "Пётр", from 1, length 2: begin is byte 2,
    // the loop breaks at byte 6, giving "ёт".
    std::size_t begin = 0;
    std::size_t at = 0;
    std::size_t character = 0;
    for (; at <= utf8.size(); ++at) {
        if (at < utf8.size() && (static_cast<unsigned char>(utf8[at]) & 0xC0) == 0x80)
            continue;
        if (character == from)
            begin = at;
        if (character == from + length)
            break;
        ++character;
    }
    return std::string(utf8.substr(begin, at - begin));
}

// Each paragraph's stretches as the SSML pieces of the same text would be: voice and text.
std::vector<std::vector<test::Piece>> ScriptPieces(const Script& script)
{
    std::vector<std::vector<test::Piece>> lines;
    std::size_t from = 0;
    // firstStretch has one entry per paragraph and an end entry, so paragraph p owns stretches
    // [firstStretch[p], firstStretch[p + 1]), and paragraphs are '\n'-separated in `text`.
    for (std::size_t paragraph = 0; paragraph + 1 < script.firstStretch.size(); ++paragraph) {
        // On the last paragraph find gives npos, which min turns into the text's end.
        const std::size_t end = std::min(script.text.find('\n', from), script.text.size());
        const std::string_view text = std::string_view(script.text).substr(from, end - from);
        lines.emplace_back();
        for (std::size_t i = script.firstStretch[paragraph]; i < script.firstStretch[paragraph + 1]; ++i) {
            const ScriptStretch& stretch = script.stretches[i];
            // Stretch offsets count characters, which Characters turns into a byte range.
            lines.back().push_back({script.voices[stretch.voice], Characters(text, stretch.from, stretch.length)});
        }
        from = end + 1;
    }
    return lines;
}

test::ParsedSsml SavedSsml(const std::vector<std::string>& utf8Lines, const SpeakableOptions& options)
{
    DecodedText text = Document(utf8Lines);
    std::string document;
    // Each output line gets its '\n' back so the parser reads the document as it would be saved.
    MakeSpeakable(text, options, [&](std::string_view line) { document.append(line).append("\n"); });
    return test::ParseSsml(document);
}

struct ScriptCase {
    const char* name;
    DialogueMode mode;
    bool speakers;
    std::vector<Correction> corrections;
};

class ScriptOfBook : public testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptOfBook, VoicesEveryStretchAsTheSavedSsml)
{
    SpeakableOptions options = Options(GetParam().mode, GetParam().speakers);
    options.corrections = GetParam().corrections;
    // The saved SSML is the reference: the script must split every paragraph into the same voiced
    // pieces.
    const test::ParsedSsml ssml = SavedSsml(kBook, options);
    ASSERT_EQ(ssml.error, "");
    const Script script = BuildScript(Document(kBook), options);
    EXPECT_EQ(ScriptPieces(script), ssml.lines);
    // Chapters are the heading lines with their paragraph indexes, 0 and 8 in kBook.
    EXPECT_EQ(script.chapters, (std::vector<ScriptChapter>{{"Глава первая", 0}, {"Глава вторая", 8}}));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ScriptOfBook,
    testing::Values(ScriptCase{"Exact", DialogueMode::Exact, false, {}},
                    ScriptCase{"Book", DialogueMode::Book, false, {}},
                    ScriptCase{"BookWithSpeakers", DialogueMode::Book, true, {}},
                    ScriptCase{"ExactCorrected", DialogueMode::Exact, false,
                               {{4, 8, CorrectedVoice::Male, ""}, {6, 0, CorrectedVoice::Female, ""}}},
                    ScriptCase{"BookCorrected", DialogueMode::Book, true,
                               {{2, 3, CorrectedVoice::Speech, ""},
                                {4, 0, CorrectedVoice::Female, ""},
                                {9, 30, CorrectedVoice::Author, ""}}}),
    CaseName<ScriptCase>);

TEST(ScriptOfBook, FindsTheStretchAtAPlace)
{
    const Script script = BuildScript(Document(kBook), Options(DialogueMode::Book, false));
    const std::size_t first = script.firstStretch[4];
    // Paragraph 4, "— Нет, — сказал Пётр, — ещё рано.", must have at least three stretches so the
    // second lies between two others.
    ASSERT_GE(script.firstStretch[5] - first, 3U);
    const ScriptStretch& second = script.stretches[first + 1];
    // The first and last characters of the second stretch both map to it; where no stretch covers
    // the place, StretchAt gives stretches.size().
    EXPECT_EQ(script.StretchAt(4, second.from), first + 1);
    EXPECT_EQ(script.StretchAt(4, second.from + second.length - 1), first + 1);
    EXPECT_EQ(script.StretchAt(4, 0), first);
    EXPECT_EQ(script.StretchAt(1, 0), script.stretches.size()); // an empty paragraph has none
    EXPECT_EQ(script.StretchAt(400, 0), script.stretches.size());
}

// A correction made at a stretch the script shows is heard there in every save, and only there.
TEST(CorrectedSave, VoicesTheScriptsStretchInSapiAndSsml)
{
    SpeakableOptions options = Options(DialogueMode::Book, true);
    const Script script = BuildScript(Document(kBook), options);
    const ScriptStretch& stretch = script.stretches[script.firstStretch[6] + 1]; // «Всё пройдёт»
    ASSERT_EQ(script.voices[stretch.voice], "ru+m3"); // what he thought
    // The correction goes at the stretch's own paragraph and offset as the script reports them.
    options.corrections = {{stretch.paragraph, stretch.offset, CorrectedVoice::Female, ""}};

    const test::ParsedSsml uncorrected = SavedSsml(kBook, Options(DialogueMode::Book, true));
    test::ParsedSsml corrected = SavedSsml(kBook, options);
    ASSERT_EQ(corrected.error, "");
    EXPECT_EQ(corrected.lines[6][1], (test::Piece{"ru+f2", "«Всё пройдёт», "}));
    // With the old voice put back, the whole save must equal the uncorrected one, so only that
    // stretch changed.
    corrected.lines[6][1].voice = "ru+m3";
    EXPECT_EQ(corrected.lines, uncorrected.lines);

    options.format = OutputFormat::Sapi;
    DecodedText text = Document(kBook);
    std::vector<std::string> sapi;
    MakeSpeakable(text, options, [&](std::string_view line) { sapi.emplace_back(line); });
    // In SAPI output too the thought alone takes the female voice, and the tags after it return to
    // the author voice "ru".
    EXPECT_EQ(sapi[6], "Он остался один. <voice required=\"name = ru+f2\">«Всё пройдёт», <voice required=\"name = "
                       "ru\">— подумал он.<voice required=\"name = ru\">");
}

// The window's own run, SAPI tags in a Windows-1251 text, tags in place: corrected the same way.
TEST(CorrectedSave, TagsAWindows1251TextInPlace)
{
    const std::vector<std::string> lines = {"Он сказал:", "- Иди, - сказал он, - домой.", "Конец."};
    SpeakableOptions options = Options(DialogueMode::Exact, false);
    options.format = OutputFormat::Sapi;
    options.authorVoice = test::kAuthorVoice;
    options.speechVoice = test::kSpeechVoice;
    const auto run = [&](const SpeakableOptions& o) {
        // The document is built as a Windows-1251 text, not decoded from a file, and each output
        // line is turned into UTF-8 to compare.
        DecodedText text{test::ToDocument(lines), {}, {}, TextEncoding::Windows1251, false};
        std::vector<std::string> out;
        MakeSpeakable(text, o, [&](std::string_view line) { out.push_back(ProgramCodePageToUtf8(line)); });
        return out;
    };
    const std::vector<std::string> plain = run(options);
    // The hyphens that open the dialogue come out as dashes.
    EXPECT_EQ(plain[1], test::ExpandTags("{S}— Иди, {A}— сказал он, {S}— домой.{A}"));
    // Offset 8 in paragraph 1 falls in the author's stretch that starts at the second hyphen,
    // offset 7; paragraph 2 at offset 0 is "Конец." as a whole.
    options.corrections = {{1, 8, CorrectedVoice::Speech, ""}, {2, 0, CorrectedVoice::Speech, ""}};
    const std::vector<std::string> corrected = run(options);
    // Paragraph 0 has no correction and must come out as before.
    EXPECT_EQ(corrected[0], plain[0]);
    EXPECT_EQ(corrected[1], test::ExpandTags("{S}— Иди, {S}— сказал он, {S}— домой.{A}"));
    // The corrected last paragraph switches back to the author voice at its end.
    EXPECT_EQ(corrected[2], test::ExpandTags("{S}Конец.{A}"));
}

} // namespace
} // namespace sermora
