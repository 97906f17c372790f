// What the preview reads of the text box: the stretches of tagged text, the passage of a
// selection and the first dialogue lines of a whole text.

#include "CaseName.h"

#include "dialogue/VoiceTags.h"
#include "voices/VoiceStretches.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace sermora {

// Defined in sermora itself rather than in the unnamed namespace, so that argument-dependent
// lookup finds it for sermora's VoiceStretch. Failures then show each stretch as its voice and its
// text.
void PrintTo(const VoiceStretch& stretch, std::ostream* os)
{
    *os << "{" << stretch.voice << ": \"" << stretch.text << "\"}";
}

namespace test {
namespace {

using Stretches = std::vector<VoiceStretch>;

// The full tags VoiceTag writes for two voice names. Rows build tagged text by concatenation and
// expect the bare names back as the stretches' voices.
const std::string A = VoiceTag("Author");
const std::string S = VoiceTag("Speech");

// Counts UTF-8 characters, not bytes: a byte counts unless its top two bits are 10, which marks a
// continuation byte. For example, "— " is four bytes (0xE2 0x80 0x94 and a space), of which only
// 0xE2 and the space count, giving 2.
std::size_t Characters(const Stretches& stretches)
{
    std::size_t count = 0;
    for (const VoiceStretch& stretch : stretches)
        for (const char c : stretch.text)
            count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// A tagged input and the stretches TaggedStretches should cut it into, in order.
struct StretchCase {
    const char* name;
    std::string tagged;
    Stretches stretches;
};

void PrintTo(const StretchCase& c, std::ostream* os) { *os << c.name; }

class TaggedStretchesTest : public ::testing::TestWithParam<StretchCase> {};

// "Opening" is the voice given to any text before the first tag, as NoTag and
// TextBeforeTheFirstTag show.
TEST_P(TaggedStretchesTest, SwitchesAsTheTagsDo)
{
    EXPECT_EQ(TaggedStretches(GetParam().tagged, "Opening"), GetParam().stretches);
}

// The five character references in a name are decoded, but a bare & that starts no reference stays
// as it is. A tag broken by a newline, and any other markup, is kept as plain text in the opening
// voice. An empty text gives no stretch at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, TaggedStretchesTest,
    ::testing::Values(
        StretchCase{"NoTag", "Он вошёл.", {{"Opening", "Он вошёл."}}},
        StretchCase{"DialogueLine", S + "— Ты спишь? " + A + "— спросил он." + A,
                    {{"Speech", "— Ты спишь? "}, {"Author", "— спросил он."}}},
        StretchCase{"TextBeforeTheFirstTag", "Он: " + S + "— Да.",
                    {{"Opening", "Он: "}, {"Speech", "— Да."}}},
        // A blank run says nothing: it neither starts a stretch nor parts one voice's text.
        StretchCase{"BlankRunJoinsItsNeighbours", A + "раз," + S + " \n " + A + "два",
                    {{"Author", "раз, \n два"}}},
        StretchCase{"BlankStartLeftOut", "  " + S + "да", {{"Speech", "да"}}},
        StretchCase{"NameWithCharacterReferences",
                    "<voice required=\"name = A &amp; B &quot;x&quot; &lt;1&gt; &apos;\">текст",
                    {{"A & B \"x\" <1> '", "текст"}}},
        StretchCase{"NameAsTheTagsWriteIt", VoiceTag("A & B \"x\" <1>") + "текст",
                    {{"A & B \"x\" <1>", "текст"}}},
        StretchCase{"AmpersandOfTheNameItself", "<voice required=\"name = R&D\">текст",
                    {{"R&D", "текст"}}},
        StretchCase{"TagWithoutItsEndIsText", "<voice required=\"name = X\nещё\">",
                    {{"Opening", "<voice required=\"name = X\nещё\">"}}},
        StretchCase{"OtherMarkupIsText", "a <b> c <voice x> d", {{"Opening", "a <b> c <voice x> d"}}},
        StretchCase{"Empty", "", {}}),
    sermora::test::CaseName());

// ---- Selections -------------------------------------------------------------------------------

const std::string kNarration = "Он вошёл.\n";
// One dialogue line as book tagging leaves it: the speech tag, the question, the author tag, the
// reply, a closing author tag and a newline. kText puts one narration line before it and "Тишина."
// after it, with no final newline.
const std::string kDialogue = S + "— Ты спишь? " + A + "— спросил он." + A + "\n";
const std::string kText = kNarration + kDialogue + "Тишина.";

// Returns a byte offset into kText: the position of `part` plus `offset`. For example, At(S, 5)
// lands five bytes inside the speech tag.
std::size_t At(const std::string& part, std::size_t offset = 0) { return kText.find(part) + offset; }

// `from` and `to` are byte offsets into kText, and the stretches are what the selection reads.
struct SelectionCase {
    const char* name;
    std::size_t from;
    std::size_t to;
    Stretches stretches;
};

void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.name; }

class SelectedPassageTest : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(SelectedPassageTest, StartsInTheVoiceOfTheTagBefore)
{
    EXPECT_EQ(SelectedPassage(kText, GetParam().from, GetParam().to, "Opening"), GetParam().stretches);
}

// A selection that starts or ends inside a tag reads no part of that tag; one that starts inside
// the speech tag reads from the dash in the speech voice. Тишина is read in the author voice of
// the last tag before it. An empty or reversed range gives nothing, and an end past the text is
// cut to the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, SelectedPassageTest,
    ::testing::Values(
        SelectionCase{"NoTagBefore", 0, kNarration.size() - 1, {{"Opening", "Он вошёл."}}},
        SelectionCase{"AfterASpeechTag", At("Ты"), At("— спросил"), {{"Speech", "Ты спишь? "}}},
        SelectionCase{"StartingInATag", At(S, 5), At(A), {{"Speech", "— Ты спишь? "}}},
        SelectionCase{"EndingInATag", At("— Ты"), At(A, 5), {{"Speech", "— Ты спишь? "}}},
        SelectionCase{"AcrossTags", At("спишь"), At("Тишина"),
                      {{"Speech", "спишь? "}, {"Author", "— спросил он.\n"}}},
        SelectionCase{"LastLineAfterTheClosingTag", At("Тишина"), kText.size(),
                      {{"Author", "Тишина."}}},
        SelectionCase{"Empty", At("Ты"), At("Ты"), {}},
        SelectionCase{"PastTheEnd", At("Тишина"), kText.size() + 100, {{"Author", "Тишина."}}},
        SelectionCase{"Reversed", At("Тишина"), 0, {}}),
    sermora::test::CaseName());

// Each "слово " is 6 characters but 11 bytes, so 4 × kSelectionCharacters bytes hold well over the
// limit in characters. The passage must fall within one word and its space (6 characters) of the
// limit, and end on the word, not on the space.
TEST(SelectedPassage, ReadsALongSelectionUpToItsLimitAfterAWord)
{
    std::string text;
    while (text.size() < kSelectionCharacters * 4)
        text += "слово ";

    const Stretches passage = SelectedPassage(text, 0, text.size(), "Author");

    ASSERT_EQ(passage.size(), 1u);
    EXPECT_LE(Characters(passage), kSelectionCharacters);
    EXPECT_GT(Characters(passage), kSelectionCharacters - 6);
    EXPECT_TRUE(passage[0].text.ends_with("слово")) << passage[0].text.substr(passage[0].text.size() - 20);
}

// ---- A whole text -----------------------------------------------------------------------------

TEST(DialoguePassage, TakesTheDialogueLinesAndLeavesTheNarrationOut)
{
    // Neither the heading, the narration line nor "Тишина." reaches the passage. Each dialogue
    // line ends its stretch with a newline, even the last one, which had none in the text.
    const std::string text = "Глава первая\n" + kNarration + kDialogue + "Тишина.\n" + S + "— Нет." + A;

    EXPECT_EQ(DialoguePassage(text, "Author"),
              (Stretches{{"Speech", "— Ты спишь? "}, {"Author", "— спросил он.\n"}, {"Speech", "— Нет.\n"}}));
}

// The second line carries no tag of its own, yet it is read in the speech voice the first line
// ended in, so both lines join one speech stretch. The untagged opening of the first line is read
// in the voice given.
TEST(DialoguePassage, BeginsALineInTheVoiceTheLineBeforeEndedIn)
{
    // A quotation that goes on into the next line, as book mode tags it.
    const std::string text = "Он сказал: " + S + "«Я приду\n" + "завтра». " + A + "И ушёл.";

    EXPECT_EQ(DialoguePassage(text, "Author"),
              (Stretches{{"Author", "Он сказал: "}, {"Speech", "«Я приду\nзавтра». "}, {"Author", "И ушёл.\n"}}));
}

// With no tag anywhere, the lines are read as they are in the given voice, with no newline added
// after the last.
TEST(DialoguePassage, ReadsTheFirstLinesOfAnUntaggedText)
{
    EXPECT_EQ(DialoguePassage("Один.\nДва.", "Author"), (Stretches{{"Author", "Один.\nДва."}}));
}

TEST(DialoguePassage, EndsAfterAWordAtAboutThreeHundredCharacters)
{
    // Fifty lines of about sixty characters each are far more than the limit. The checks require a
    // cut within 30 characters of the limit, the first line's speech stretch first, and a last
    // stretch that ends on a word, not a space.
    std::string text;
    for (int i = 0; i < 50; ++i)
        text += S + "— Реплика номер " + std::to_string(i) + " длинная, как в книге. " + A + "— сказал он." + A + "\n";

    const Stretches passage = DialoguePassage(text, "Author");

    EXPECT_LE(Characters(passage), kPassageCharacters);
    EXPECT_GT(Characters(passage), kPassageCharacters - 30);
    ASSERT_FALSE(passage.empty());
    EXPECT_EQ(passage.front(), (VoiceStretch{"Speech", "— Реплика номер 0 длинная, как в книге. "}));
    EXPECT_NE(passage.back().text.back(), ' ');
}

} // namespace
} // namespace test
} // namespace sermora
