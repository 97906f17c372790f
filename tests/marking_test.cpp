#include "DialogueText.h"
#include "ReferencePasses.h"

#include "dialogue/Marking.h"

#include <gtest/gtest.h>

#include <random>

namespace sermora {
namespace {

using test::CaseName;
using test::ToDocument;
using test::ToUtf8Lines;

// Appends text to itself times times; a count of zero or less gives an empty string because the
// loop never runs. The long-row cases below are built with it.
std::string Repeat(std::string_view text, int times)
{
    std::string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

// ---- Finding the dash ----------------------------------------------------------------------

struct DashCharCase {
    // Case name, used by CaseName for the test name and by PrintTo.
    const char* name;
    std::vector<std::string> lines;
    // The value FindDashChar must return: std::nullopt when no line has a prefix, a single byte,
    // or kMatchesNoByte when the deciding prefix is only spaces.
    DashChar expected;
};

// Lets gtest print a failing case by its name instead of dumping its bytes.
void PrintTo(const DashCharCase& c, std::ostream* os) { *os << c.name; }

class FindDashCharTest : public testing::TestWithParam<DashCharCase> {};

TEST_P(FindDashCharTest, TakesFirstNonSpaceOfLastPrefix)
{
    const TStringList lines = ToDocument(GetParam().lines);
    // Snapshot of the lines before the call, so the second check can show that FindDashChar only
    // reads the document.
    const std::vector<std::string> before = ToUtf8Lines(lines);

    EXPECT_EQ(FindDashChar(lines), GetParam().expected);
    EXPECT_EQ(ToUtf8Lines(lines), before);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, FindDashCharTest,
    testing::ValuesIn(std::vector<DashCharCase>{
        {"EmptyDocument", {}, std::nullopt},
        {"EmDashOfDialogueLines", {"— Привет, — сказал он. — Как дела?", "— Хорошо.", "Он улыбнулся."}, 0x97},
        {"TabBeforeTheDash", {"\t— Да."}, '\t'},
        {"EmptyLineChangesNothing", {"— Да.", ""}, 0x97},
        {"NoPrefixAnywhere", {"Он сказал: — Пойдём.", "Она кивнула."}, std::nullopt},
        {"LeadingSpacesAreSkipped", {"   — Привет"}, 0x97},
        {"PrefixOfSpacesChangesNothing", {"— Да.", "   Он ушёл."}, 0x97},
        {"HyphenMinus", {"- Привет, - сказал он."}, '-'},
        {"EnDash", {"– Привет, – сказал он."}, 0x96},
        {"LastLineDecides", {"— Да.", "...и тогда он ушёл."}, '.'},
        {"YoIsNoStartChar", {"— Привет, — сказал он.", "Ёлка стояла."}, 0xA8},
        {"TypographicQuoteIsNoStartChar", {"„Привет“, — сказал он."}, 0x84},
        {"NoBreakSpaceIsNotASpace", {"\u00A0— Да."}, 0xA0},
        {"ClosingGuillemetIsNoStartChar", {"»— сказал он."}, 0xBB},
        {"LaterLineOverridesGuillemet", {"»— сказал он.", "— Привет, — сказал он."}, 0x97},
        {"PercentSignAfterAWord", {"Рост на 50%"}, std::nullopt},
        {"SeparatorLineIsAllPrefix", {"— Да.", " * * *"}, '*'},
        {"LineOfDashesIsAllPrefix", {"— Да.", "———"}, 0x97},
        {"GuillemetOnlyLineIsAllPrefix", {"— Да.", "»"}, 0xBB},
        {"SpacesOnlyLineMatchesNoByte", {"— Да.", "   "}, kMatchesNoByte},
        {"LaterLineOverridesSpacesOnlyLine", {"   ", "— Да."}, 0x97},
    }),
    CaseName<DashCharCase>);

// ---- Marking -----------------------------------------------------------------------------

struct MarkingCase {
    // Shared by the MarkDialogue and CollapseMarkers cases: UTF-8 input lines and the UTF-8 lines
    // expected after the pass.
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::string> expected;
};

void PrintTo(const MarkingCase& c, std::ostream* os) { *os << c.name; }

// The marking with the dash FindDashChar finds in the same document, as a run does it.
class MarkDialogueTest : public testing::TestWithParam<MarkingCase> {};

TEST_P(MarkDialogueTest, MarksPrefixesAndDashesAfterClauseEnds)
{
    TStringList lines = ToDocument(GetParam().lines);

    // FindDashChar is evaluated before MarkDialogue runs, so it sees the unmarked lines and the
    // dash comes from the same document.
    MarkDialogue(lines, FindDashChar(lines));

    EXPECT_EQ(ToUtf8Lines(lines), GetParam().expected);
}

// Worked example, FullStopAsDash: the dash found is '.'. In '— Да.' the prefix becomes '%' and the
// final '.' follows the word, so it becomes '%' too. In '...и тогда он ушёл.' all three leading
// dots are prefix. DialogueSeenLastsForTheRun shows that a dash after a comma is marked only once
// a prefix line has been met earlier in the same call: the first line stays, the third is marked.
INSTANTIATE_TEST_SUITE_P(
    Documents, MarkDialogueTest,
    testing::ValuesIn(std::vector<MarkingCase>{
        {"DialogueLines",
         {"— Привет, — сказал он. — Как дела?", "— Хорошо.", "Он улыбнулся."},
         {"% Привет, % сказал он. % Как дела?", "% Хорошо.", "Он улыбнулся."}},
        {"TabAndDashBothMarked", {"\t— Да."}, {"%% Да."}},
        {"EmptyLineStaysEmpty", {"— Да.", "", "— Нет."}, {"% Да.", "", "% Нет."}},
        {"NoPrefixAnywhere", {"Он сказал: — Пойдём.", "Она кивнула."}, {"Он сказал: — Пойдём.", "Она кивнула."}},
        {"LeadingSpacesStay", {"   — Привет"}, {"   % Привет"}},
        {"HyphenMinusAsDash", {"- Привет, - сказал он. - Как дела?"}, {"% Привет, % сказал он. % Как дела?"}},
        {"EnDashAsDash", {"– Привет, – сказал он."}, {"% Привет, % сказал он."}},
        {"TabIndentKeepsInnerEmDash", {"\t— Привет, — сказал он."}, {"%% Привет, — сказал он."}},
        {"FullStopAsDash", {"— Да.", "...и тогда он ушёл."}, {"% Да%", "%%%и тогда он ушёл%"}},
        {"YoAtLineStart", {"— Привет, — сказал он.", "Ёлка стояла."}, {"% Привет, — сказал он.", "%лка стояла."}},
        {"YoBeforeTheCommaIsNoWordChar", {"— Всё, — сказал он."}, {"% Всё, — сказал он."}},
        {"ClosingGuillemetIsAWordChar", {"— Да.", "«Привет», — сказал он."}, {"% Да.", "«Привет», % сказал он."}},
        {"DoubleQuoteIsAWordChar", {"— Хорошо.", "\"Привет\", — сказал он."}, {"% Хорошо.", "\"Привет\", % сказал он."}},
        {"SpaceBeforeTheComma", {"— Привет , — сказал он."}, {"% Привет , — сказал он."}},
        {"NoSpaceAfterTheComma", {"— Привет,— сказал он."}, {"% Привет,% сказал он."}},
        {"ExclamationMark", {"— Привет!— крикнул он."}, {"% Привет!% крикнул он."}},
        {"QuestionMarkAndColon", {"— Куда? — спросил он.", "— Вот: — сказал он."}, {"% Куда? % спросил он.", "% Вот: % сказал он."}},
        {"FurtherPunctuationBetween", {"— Что?! — крикнул он."}, {"% Что?! % крикнул он."}},
        {"DashStraightAfterAWord", {"— Привет— сказал он."}, {"% Привет— сказал он."}},
        {"DialogueSeenLastsForTheRun",
         {"Было поздно, — подумал он.", "— Да.", "Было поздно, — подумал он."},
         {"Было поздно, — подумал он.", "% Да.", "Было поздно, % подумал он."}},
        {"ClosingGuillemetFirst", {"»— сказал он.", "— Привет, — сказал он."}, {"»— сказал он.", "% Привет, % сказал он."}},
        {"PercentSignInText", {"Рост на 50%"}, {"Рост на 50%"}},
        {"NoBreakSpaceIsMarked", {"\u00A0— Да."}, {"%% Да."}},
        // A dash that is itself the punctuation after its word is marked, and then no longer
        // counts as punctuation for the dashes after it.
        {"MarkedDashEndsNoClause", {"...Ну да... ."}, {"%%%Ну да%.. ."}},
        {"LongRowOfDashesAfterAComma", {"— Да.", "Слово," + Repeat("—", 1000)}, {"% Да.", "Слово," + Repeat("%", 1000)}},
        {"LongRowOfDashesAfterAWord", {"— Да.", "Слово" + Repeat("—", 1000)}, {"% Да.", "Слово" + Repeat("—", 1000)}},
        {"LongRowOfFullStopsAfterAWord", {"...Ну", "Да" + Repeat(".", 200)}, {"%%%Ну", "Да%" + Repeat(".", 199)}},
        // Lines without any word character are all prefix.
        {"SeparatorLine", {"— Да.", " * * *"}, {"% Да.", " % % %"}},
        {"LineOfDashes", {"— Да.", "———"}, {"% Да.", "%%%"}},
        {"SeparatorLineStartsDialogue",
         {"* * *", "Было поздно, — подумал он.", "— Да."},
         {"% % %", "Было поздно, % подумал он.", "% Да."}},
        {"SpacesOnlyLineStartsDialogue",
         {"   ", "Было поздно, — подумал он.", "— Да."},
         {"   ", "Было поздно, % подумал он.", "% Да."}},
        {"SpacesOnlyLineLeavesNoDashToMark",
         {"— Да.", "Было поздно, — подумал он.", "   "},
         {"% Да.", "Было поздно, — подумал он.", "   "}},
        {"GuillemetOnlyLineHasNoPrefix", {"— Да.", "»"}, {"% Да.", "»"}},
    }),
    CaseName<MarkingCase>);

// The marking with a dash given directly, including the values FindDashChar gives for odd
// documents.
TEST(MarkDialogueTest, WithoutDashCharMarksOnlyPrefixes)
{
    // An empty DashChar and kMatchesNoByte must behave alike: the prefix at the line start is
    // still marked, but no dash after a clause end is touched.
    for (const DashChar dash : {DashChar{}, DashChar{kMatchesNoByte}}) {
        TStringList lines = ToDocument({"— Привет, — сказал он.", "Было поздно, — подумал он."});
        MarkDialogue(lines, dash);
        EXPECT_EQ(ToUtf8Lines(lines), (std::vector<std::string>{"% Привет, — сказал он.", "Было поздно, — подумал он."}));
    }
}

TEST(MarkDialogueTest, WordCharDashIsNeverMarkedInside)
{
    TStringList lines = ToDocument({"— Привет, » сказал он."});
    // The given dash byte is a word character, so even after a comma it stays as it is; only the
    // prefix is marked.
    MarkDialogue(lines, 0xBB);
    EXPECT_EQ(ToUtf8Lines(lines), std::vector<std::string>{"% Привет, » сказал он."});
}

// Whether dialogue has been seen is not kept between calls.
TEST(MarkDialogueTest, DialogueSeenStartsAnewWithEachRun)
{
    TStringList first = ToDocument({"— Да."});
    MarkDialogue(first, 0x97);
    TStringList second = ToDocument({"Было поздно, — подумал он."});
    MarkDialogue(second, 0x97);
    // The second document has no prefix line of its own before its comma and dash, so nothing in
    // it is marked.
    EXPECT_EQ(ToUtf8Lines(second), std::vector<std::string>{"Было поздно, — подумал он."});
}

// The pass walks each line once instead of searching back from every dash; on random lines it
// must agree with the plain reading.
TEST(MarkDialogueTest, AgreesWithPlainReadingOnRandomLines)
{
    // Bytes that matter to the rules, with Cyrillic, Ё and » above 0x7F.
    const std::string alphabet = " \t,.!?-%\"\xE0\xC1\x97\xBB\xA8";
    // A fixed seed makes every run draw the same documents, so the round number in a failure can
    // be reproduced.
    std::mt19937 random(20240611);
    // Draws uniformly from 0 to n-1; every call here passes a positive n.
    const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    for (int round = 0; round < 20000; ++round) {
        // One to five lines; pick(12) may give zero pieces, so empty lines occur too.
        std::vector<std::string> document(1 + pick(5));
        for (std::string& line : document) {
            const std::size_t pieces = pick(12);
            // About one piece in eight is a run of 1 to 150 equal bytes, to reach long rows like
            // the fixed cases; the rest are single bytes.
            for (std::size_t p = 0; p < pieces; ++p)
                line.append(pick(8) == 0 ? 1 + pick(150) : 1, alphabet[pick(alphabet.size())]);
        }
        TStringList lines;
        for (const std::string& line : document)
            lines.Add(line);
        // One round in three uses a random alphabet byte as the dash, so MarkDialogue is also
        // tried with dashes FindDashChar would not pick.
        const DashChar dash = pick(3) == 0 ? DashChar{static_cast<unsigned char>(alphabet[pick(alphabet.size())])}
                                           : FindDashChar(lines);

        MarkDialogue(lines, dash);

        std::vector<std::string> marked;
        for (TStringList::Index i = 0; i < lines.Count(); ++i)
            marked.emplace_back(lines[i]);
        // The reference pass runs on an untouched copy of the same lines with the same dash.
        std::vector<std::string> expected = document;
        reference::ReferenceMarkDialogue(expected, dash);
        // ASSERT stops at the first round that disagrees, and the message names that round.
        ASSERT_EQ(marked, expected) << "round " << round;
    }
}

// ---- Collapsing the markers ---------------------------------------------------------------

class CollapseMarkersTest : public testing::TestWithParam<MarkingCase> {};

TEST_P(CollapseMarkersTest, FirstPairBecomesOneMarker)
{
    TStringList lines = ToDocument(GetParam().lines);

    // CollapseMarkers is run alone on lines that already hold '%' markers, without any marking
    // first.
    CollapseMarkers(lines);

    EXPECT_EQ(ToUtf8Lines(lines), GetParam().expected);
}

// Only the first '%%' of each line becomes one '%'. For example, ThreeBecomeTwo turns '%%%' into
// '%%', and OnlyTheFirstPair leaves the second pair in 'а%б%%'. A doubled percent sign in text is
// merged the same way, so the pass does not tell markers from text.
INSTANTIATE_TEST_SUITE_P(
    Lines, CollapseMarkersTest,
    testing::ValuesIn(std::vector<MarkingCase>{
        {"PairAtTheStart", {"%% Да."}, {"% Да."}},
        {"ThreeBecomeTwo", {"%%%и тогда он ушёл%"}, {"%%и тогда он ушёл%"}},
        {"DoubledPercentSignInText", {"100%%"}, {"100%"}},
        {"OnlyTheFirstPair", {"а%%б%%"}, {"а%б%%"}},
        {"PairAfterASingleMarker", {"%а%%"}, {"%а%"}},
        {"SingleMarkersStay", {"% Привет, % сказал он.", "Рост на 50%", "%"}, {"% Привет, % сказал он.", "Рост на 50%", "%"}},
        {"EmptyLineStays", {"", "%%"}, {"", "%"}},
    }),
    CaseName<MarkingCase>);

} // namespace
} // namespace sermora
