#include "DialogueText.h"

#include "dialogue/VoiceTags.h"

#include <gtest/gtest.h>

namespace sermora {
namespace {

using test::CaseName;
using test::ExpandTags;
using test::ToDocument;
using test::ToUtf8Lines;

// Converted once to the code page the tagger works in, so the names in the inserted tags match the
// code-page bytes of the expected lines.
const std::string kSpeech = Utf8ToProgramCodePage(test::kSpeechVoice);
const std::string kAuthor = Utf8ToProgramCodePage(test::kAuthorVoice);

// A name may come from anywhere; its markup characters must not end the attribute or add markup.
TEST(VoiceTagTest, NamesTheVoiceInTheVoiceElement)
{
    // Only the double quote, the angle brackets and the ampersand become references, while % and
    // spaces pass through unchanged. An existing reference is escaped again, so "&quot;" reads
    // back as written. The injected quote and brackets stay inside the one attribute, and
    // code-page bytes above 0x7F pass unchanged.
    const struct {
        const char* name;
        std::string voice;
        std::string expected;
    } cases[] = {
        {"PlainName", "Anna", "<voice required=\"name = Anna\">"},
        {"EmptyName", "", "<voice required=\"name = \">"},
        {"PercentSignAndSpaces", "a % b", "<voice required=\"name = a % b\">"},
        {"DoubleQuote", "a\"b", "<voice required=\"name = a&quot;b\">"},
        {"AngleBrackets", "<b>", "<voice required=\"name = &lt;b&gt;\">"},
        {"Ampersand", "a&b", "<voice required=\"name = a&amp;b\">"},
        {"ReferenceIsNotTakenAsOne", "&quot;", "<voice required=\"name = &amp;quot;\">"},
        {"InjectedMarkup", "x\"><audio src=\"e\"/><voice name=\"y",
         "<voice required=\"name = x&quot;&gt;&lt;audio src=&quot;e&quot;/&gt;&lt;voice name=&quot;y\">"},
        {"Windows1251Letters", "\xC8\xF0\xE8\xED\xE0 \xAB\xBB", "<voice required=\"name = \xC8\xF0\xE8\xED\xE0 \xAB\xBB\">"},
    };
    // The row name in the message tells which case failed.
    for (const auto& c : cases)
        EXPECT_EQ(VoiceTag(c.voice), c.expected) << c.name;
}

// Collects what a run hands to the receiver.
struct Shown {
    // Each line handed over is stored in UTF-8, so it can be compared with the same expected lines
    // as the stored document.
    std::vector<std::string> lines;
    // The lambda captures `this`, so the Shown object must outlive the run that uses the receiver.
    LineReceiver Receiver()
    {
        return [this](std::string_view line) { lines.push_back(ProgramCodePageToUtf8(line)); };
    }
};

// `lines` is the input document in UTF-8, one element per line.
struct TagCase {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::string> expected; // {S} and {A} stand for the speech and the author tag
};

void PrintTo(const TagCase& c, std::ostream* os) { *os << c.name; }

// ---- Tagging -----------------------------------------------------------------------------

class InsertVoiceTagsTest : public testing::TestWithParam<TagCase> {};

// The receiver must be handed every line, empty and untouched ones included, in exactly its final
// tagged form.
TEST_P(InsertVoiceTagsTest, TagsMarkersAndShowsEveryLine)
{
    TStringList lines = ToDocument(GetParam().lines);
    Shown shown;

    InsertVoiceTags(lines, kAuthor, kSpeech, shown.Receiver());

    const std::vector<std::string> expected = ExpandTags(GetParam().expected);
    EXPECT_EQ(ToUtf8Lines(lines), expected);
    EXPECT_EQ(shown.lines, expected);
}

// On each line the markers alternate, starting with speech: each % becomes the matching tag and an
// em dash, and a trailing author tag closes any line that held a marker or an em dash. A % that is
// just part of the text, as in "50%", is taken as a marker too. Hyphens and en dashes leave a line
// alone.
INSTANTIATE_TEST_SUITE_P(
    Lines, InsertVoiceTagsTest,
    testing::ValuesIn(std::vector<TagCase>{
        {"DialogueLines",
         {"% Привет, % сказал он. % Как дела?", "% Хорошо.", "Он улыбнулся."},
         {"{S}— Привет, {A}— сказал он. {S}— Как дела?{A}", "{S}— Хорошо.{A}", "Он улыбнулся."}},
        {"EmptyLinesAreShownToo", {"", "% Да.", ""}, {"", "{S}— Да.{A}", ""}},
        {"TwoMarkers", {"% Привет, % сказал он."}, {"{S}— Привет, {A}— сказал он.{A}"}},
        {"EachLineStartsWithSpeech", {"% Да, % сказал он.", "% Нет."}, {"{S}— Да, {A}— сказал он.{A}", "{S}— Нет.{A}"}},
        {"MarkersInARow", {"%%и тогда он ушёл%"}, {"{S}—{A}—и тогда он ушёл{S}—{A}"}},
        {"EmDashWithoutMarker", {"Он — учитель."}, {"Он — учитель.{A}"}},
        {"EmDashAndMarker", {"% Он — учитель."}, {"{S}— Он — учитель.{A}"}},
        {"PercentSignFromTheText", {"Рост на 50%"}, {"Рост на 50{S}—{A}"}},
        {"OtherDashesStay", {"Он - учитель – и врач."}, {"Он - учитель – и врач."}},
        {"NoMarkersAnywhere", {"Он улыбнулся.", "Она кивнула."}, {"Он улыбнулся.", "Она кивнула."}},
    }),
    CaseName<TagCase>);

// The names written into the tags are not scanned again for markers, so a % in a name adds no tag,
// and its markup characters are escaped. An empty speech name still gets its tag, and equal names
// are allowed. \x97 is the Windows-1251 em dash.
TEST(InsertVoiceTagsTest, VoiceNamesAreNeverSearched)
{
    struct Voices {
        std::string author;
        std::string speech;
        std::string expected;
    };
    const std::vector<Voices> cases = {
        {"A", "", "<voice required=\"name = \">\x97 X, <voice required=\"name = A\">\x97 y.<voice required=\"name = A\">"},
        {"V", "V", "<voice required=\"name = V\">\x97 X, <voice required=\"name = V\">\x97 y.<voice required=\"name = V\">"},
        {"a%", "s%\"<", "<voice required=\"name = s%&quot;&lt;\">\x97 X, <voice required=\"name = a%\">\x97 y.<voice required=\"name = a%\">"},
    };
    for (const Voices& voices : cases) {
        TStringList lines;
        lines.Add("% X, % y.");
        // An empty receiver: the lines are still tagged in place.
        InsertVoiceTags(lines, voices.author, voices.speech, {});
        EXPECT_EQ(lines[0], voices.expected) << "author " << voices.author << ", speech " << voices.speech;
    }
}

// ---- The whole run ------------------------------------------------------------------------

class ProcessDialoguesTest : public testing::TestWithParam<TagCase> {};

TEST_P(ProcessDialoguesTest, StoresAndShowsTheTaggedDocument)
{
    TStringList lines = ToDocument(GetParam().lines);
    Shown shown;

    ProcessDialogues(lines, kAuthor, kSpeech, shown.Receiver());

    const std::vector<std::string> expected = ExpandTags(GetParam().expected);
    EXPECT_EQ(ToUtf8Lines(lines), expected);
    EXPECT_EQ(shown.lines, expected);
}

// A dash that opens a line (even after a tab) or follows punctuation in such a line, and "- "
// written with a hyphen-minus, become tagged em dashes. In NarrationWithEmDash and SpacesOnlyLine,
// a dash in a line that does not open with one only gets the closing author tag. FullStopAsDash
// and LineOfDashes show full stops and runs of dashes tagged as dashes too.
INSTANTIATE_TEST_SUITE_P(
    Documents, ProcessDialoguesTest,
    testing::ValuesIn(std::vector<TagCase>{
        {"EmptyDocument", {}, {}},
        {"DialogueLines",
         {"— Привет, — сказал он. — Как дела?", "— Хорошо.", "Он улыбнулся."},
         {"{S}— Привет, {A}— сказал он. {S}— Как дела?{A}", "{S}— Хорошо.{A}", "Он улыбнулся."}},
        {"TabBeforeTheDash", {"\t— Да."}, {"{S}— Да.{A}"}},
        {"FullStopAsDash", {"— Да.", "...и тогда он ушёл."}, {"{S}— Да{A}—{A}", "{S}—{A}—и тогда он ушёл{S}—{A}"}},
        {"HyphenMinusBecomesEmDash", {"- Привет, - сказал он."}, {"{S}— Привет, {A}— сказал он.{A}"}},
        {"NarrationWithEmDash", {"Он — учитель.", "Он сказал: — Пойдём."}, {"Он — учитель.{A}", "Он сказал: — Пойдём.{A}"}},
        {"EmptyLinesKeepTheirPlace", {"", "— Да.", "", "Он ушёл.", ""}, {"", "{S}— Да.{A}", "", "Он ушёл.", ""}},
        {"LineOfDashes", {"— Да.", "———"}, {"{S}— Да.{A}", "{S}—{A}—{A}"}},
        {"SpacesOnlyLine", {"— Да.", "   ", "Было поздно, — подумал он."}, {"{S}— Да.{A}", "   ", "Было поздно, — подумал он.{A}"}},
    }),
    CaseName<TagCase>);

// Tags of an earlier run are plain text to the next one: the opening bracket of a tag is the last
// prefix, so it becomes the dash, and every bracket that opens a line or follows punctuation
// becomes a marker in its turn.
TEST(ProcessDialoguesTest, SecondRunTagsTheFirstRunsTags)
{
    TStringList lines = ToDocument({"— Привет, — сказал он. — Как дела?", "— Хорошо.", "Он улыбнулся."});
    // The first run is given no receiver, so `shown` holds only what the second run hands over.
    ProcessDialogues(lines, kAuthor, kSpeech, {});
    Shown shown;

    ProcessDialogues(lines, kAuthor, kSpeech, shown.Receiver());

    const std::vector<std::string> expected = {
        ExpandTags("{S}—voice required=\"name = Ирина\">— Привет, {A}—voice required=\"name = Борис\">— сказал он. "
                   "{S}—voice required=\"name = Ирина\">— Как дела?{A}—voice required=\"name = Борис\">{A}"),
        ExpandTags("{S}—voice required=\"name = Ирина\">— Хорошо.{A}—voice required=\"name = Борис\">{A}"),
        "Он улыбнулся.",
    };
    EXPECT_EQ(ToUtf8Lines(lines), expected);
    EXPECT_EQ(shown.lines, expected);
}

TEST(ProcessDialoguesTest, RunsWithoutReceiver)
{
    TStringList lines = ToDocument({"— Хорошо.", ""});

    // An empty receiver must neither be called nor stop the tagging, and the empty line is kept.
    ProcessDialogues(lines, kAuthor, kSpeech, {});

    EXPECT_EQ(ToUtf8Lines(lines), ExpandTags(std::vector<std::string>{"{S}— Хорошо.{A}", ""}));
}

} // namespace
} // namespace sermora
