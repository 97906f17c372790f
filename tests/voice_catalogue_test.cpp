/*
 * Tests FillVoiceLists and InstalledVoiceNames against ScriptedVoice, an engine played from an
 * EngineScript. It records every call it receives and can fail on connecting or on a chosen name
 * read. A parameterised suite checks the texts both RecordedLists end with, the error message, and
 * whether item 0 is selected. Further tests check the exact call sequence, that both list items of
 * one voice share a token, and that InstalledVoiceNames keeps names and order and passes engine
 * failures on.
 */
#include "CaseName.h"
#include "ScriptedSpeech.h"

#include "voices/VoiceCatalogue.h"

#include <gtest/gtest.h>

#include <ostream>

namespace sermora::test {
namespace {

using Texts = std::vector<std::string>;

struct FillCase {
    const char* name;
    // The voice names the engine reports, and where, if anywhere, it fails.
    EngineScript script;
    // The texts expected in the author list after filling, including when filling stops at a
    // failure.
    Texts authorTexts;
    Texts speechTexts;
    const char* error; // nullptr: the filling succeeds, and each non-empty list has item 0 selected
};

// Lets gtest print a failing parameter as its case name.
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class FillVoiceListsTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillVoiceListsTest, FillsBothListsInEngineOrder)
{
    const FillCase& c = GetParam();
    ScriptedVoice engine(c.script);
    RecordedList author;
    RecordedList speech;

    // When an error is expected, its message must match exactly. The lists are still checked below
    // for what was added before the failure.
    if (c.error != nullptr) {
        try {
            FillVoiceLists(engine, author, speech);
            FAIL() << "no error";
        } catch (const ESpeechError& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    } else {
        FillVoiceLists(engine, author, speech);
    }

    // In ThirdNameFailsForTheSpeechList the sixth read is C's second name, so the author list
    // already holds C while the speech list stops at B. When the fifth read fails instead, neither
    // list gets C.
    EXPECT_EQ(author.Texts(), c.authorTexts);
    EXPECT_EQ(speech.Texts(), c.speechTexts);
    // A failure leaves the entries made before it, but selects nothing.
    const bool selects = c.error == nullptr;
    // On success an empty list also stays at -1, as the NoVoice case shows.
    EXPECT_EQ(author.itemIndex, selects && !author.items.empty() ? 0 : -1);
    EXPECT_EQ(speech.itemIndex, selects && !speech.items.empty() ? 0 : -1);
}

// Names are UTF-8 from the engine and in the lists, every character kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, FillVoiceListsTest,
    ::testing::Values(
        FillCase{"NoVoice", {}, {}, {}, nullptr},
        FillCase{"OrderABC", {.names = {"A", "B", "C"}}, {"A", "B", "C"}, {"A", "B", "C"}, nullptr},
        FillCase{"TwoEqualNames",
                 {.names = {"Anna", "Boris", "Anna"}},
                 {"Anna", "Boris", "Anna"},
                 {"Anna", "Boris", "Anna"},
                 nullptr},
        FillCase{"EmptyName", {.names = {"A", "", "C"}}, {"A", "", "C"}, {"A", "", "C"}, nullptr},
        FillCase{"CyrillicName",
                 {.names = {"Русский"}},
                 {"Русский"},
                 {"Русский"},
                 nullptr},
        FillCase{"CharactersTheCodePageLacks",
                 {.names = {"Zoë", "日本"}},
                 {"Zoë", "日本"},
                 {"Zoë", "日本"},
                 nullptr},
        FillCase{"ConnectionFails",
                 {.names = {"A"},
                  .connectFailure = "No speech service, ClassID: unix_socket:/run/x"},
                 {},
                 {},
                 "No speech service, ClassID: unix_socket:/run/x"},
        // Reads 1 to 4 are the two names of A and of B.
        FillCase{"ThirdNameFails",
                 {.names = {"A", "B", "C", "D"}, .failingNameRead = 5},
                 {"A", "B"},
                 {"A", "B"},
                 "Name read failed"},
        FillCase{"ThirdNameFailsForTheSpeechList",
                 {.names = {"A", "B", "C", "D"}, .failingNameRead = 6},
                 {"A", "B", "C"},
                 {"A", "B"},
                 "Name read failed"}),
    sermora::test::CaseName());

// The required order is: event interests, an unfiltered GetVoices, a single Count, and then for
// each index one Item followed by two Name reads, one per list.
TEST(FillVoiceListsSequence, ConnectsListsAllAndReadsEachNameOncePerList)
{
    ScriptedVoice engine({.names = {"A", "B"}});
    RecordedList author;
    RecordedList speech;

    FillVoiceLists(engine, author, speech);

    const Texts expected{"EventInterests 33790", "GetVoices '' ''", "Count",
                         "Item 0",               "GetAttribute Name", "GetAttribute Name",
                         "Item 1",               "GetAttribute Name", "GetAttribute Name"};
    EXPECT_EQ(engine.calls, expected);
}

TEST(FillVoiceListsTokens, BothItemsOfAVoiceShareOneTokenThatOutlivesTheCollection)
{
    ScriptedVoice engine({.names = {"A", "B"}});
    RecordedList author;
    RecordedList speech;

    FillVoiceLists(engine, author, speech);

    // Item i of each list must hold the very same token object.
    ASSERT_EQ(author.items.size(), 2u);
    for (std::size_t i = 0; i < author.items.size(); ++i) {
        EXPECT_EQ(author.items[i].token, speech.items[i].token);
        // The collection is gone; the two items are what holds the token.
        EXPECT_EQ(author.items[i].token.use_count(), 2);
    }
    // The token still answers after the collection that produced it is gone.
    EXPECT_EQ(author.items[1].token->GetAttribute("Name"), "B");
}

TEST(InstalledVoiceNames, GivesTheNamesInListOrderAsUtf8)
{
    // A repeated name and an empty name pass through unchanged and in order.
    ScriptedVoice engine({.names = {"Zoë", "", "Русский", "Zoë"}});

    EXPECT_EQ(InstalledVoiceNames(engine), (Texts{"Zoë", "", "Русский", "Zoë"}));
    // InstalledVoiceNames also begins by setting the event interests, as FillVoiceLists does.
    EXPECT_EQ(engine.calls.front(), "EventInterests 33790");
}

TEST(InstalledVoiceNames, PassesOnTheEngineFailure)
{
    // Both kinds of engine failure come out as ESpeechError: a failed name read and a failed
    // connection.
    ScriptedVoice broken({.names = {"A", "B"}, .failingNameRead = 2});
    EXPECT_THROW(InstalledVoiceNames(broken), ESpeechError);

    ScriptedVoice unreachable(
        {.names = {"A"}, .connectFailure = "No speech service, ClassID: speech-dispatcher"});
    EXPECT_THROW(InstalledVoiceNames(unreachable), ESpeechError);
}

} // namespace
} // namespace sermora::test
