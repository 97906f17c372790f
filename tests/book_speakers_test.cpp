/*
 * Tests how BookSpeakers tells who speaks each piece of a book's speech. Most rows go through
 * Voiced, which tags the lines with the finder BookSpeakers builds and rewrites each voice tag as
 * a one-character mark. The expected lines then read as text with {A}, {S}, {M}, {F} and character
 * marks. Other tests call the finder line by line, compare it on data books with the plain
 * BookSwitchFinder, and follow hard-wrapped paragraphs back to their source lines. SceneTurns, the
 * cast and the speaker name lists are tested apart.
 */
#include "DialogueText.h"
#include "HardWrappedBook.h"

#include "dialogue/BookSpeakers.h"
#include "dialogue/BookSwitches.h"
#include "dialogue/SceneTurns.h"
#include "dialogue/SpeakerNameLists.h"
#include "dialogue/VoiceTags.h"
#include "document/CodePage.h"
#include "document/TextFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace sermora {

// Found by argument-dependent lookup: a failing row shows its speakers.
void PrintTo(const TurnSpeaker& speaker, std::ostream* os)
{
    *os << speaker.who << "/" << static_cast<int>(speaker.gender);
}

namespace {

using test::CaseName;
using test::ToDocument;
using test::ToUtf8Lines;

// The voices of a run, named by the marks the expected lines show them with: {A} the author, {S}
// the speech voice, {M} and {F} the voices of men and women, {1}, {2}... the characters'.
const std::vector<std::string> kSpeechVoices{"S", "M", "F", "1", "2"};

// `book` voiced with the voices of men and women and of `characters`, its tags shown as marks.
std::vector<std::string> Voiced(const std::vector<std::string>& book, std::vector<std::string> characters = {},
                                std::vector<SettledName> settled = {})
{
    // Names are given in UTF-8 and converted to the program code page, the page ToUtf8Lines
    // converts the lines back from.
    TStringList lines = ToDocument(book);
    for (std::string& name : characters)
        name = Utf8ToProgramCodePage(name);
    for (SettledName& name : settled)
        name.name = Utf8ToProgramCodePage(name.name);
    // The empty kinds give no line a kind; settled names go to the constructor and character names
    // to Voiced.
    const SwitchFinder finder = BookSpeakers(lines, {}, settled).Voiced({true, true, characters});
    // The author takes the mark A and the speech voices take kSpeechVoices in order, so each tag
    // carries its voice's mark after its prefix.
    TagVoiceSwitches(lines, ProgramCodePageTags("A", kSpeechVoices), {}, finder);
    std::vector<std::string> shown = ToUtf8Lines(lines);
    // The mark is taken as the one character after the 24-character prefix, and 27 characters from
    // the prefix on are replaced, so only one-character marks show as intended. The search
    // restarts from the start of the line and ends once no prefix is left.
    for (std::string& line : shown)
        for (std::size_t at; (at = line.find("<voice required=\"name = ")) != std::string::npos;)
            line.replace(at, 27, "{" + line.substr(at + 24, 1) + "}");
    return shown;
}

// One book and the lines it should read as once voiced. Characters, when given, take {1}, {2}...
// in their order, as Катя and Фенечка do in ThirdSpeakerEntering.
struct SpeakerCase {
    const char* name;
    std::vector<std::string> book;
    std::vector<std::string> expected;
    std::vector<std::string> characters{};
};

void PrintTo(const SpeakerCase& c, std::ostream* os) { *os << c.name; }

class BookSpeakersTest : public testing::TestWithParam<SpeakerCase> {};

// Each book opens with a heading, so that its speech is not the document's first text.
TEST_P(BookSpeakersTest, VoicesEachSpeaker)
{
    // The heading goes before the book and its author mark before the expected lines, so each row
    // lists only its own text.
    std::vector<std::string> book{"Глава"};
    book.insert(book.end(), GetParam().book.begin(), GetParam().book.end());
    std::vector<std::string> expected{"{A}Глава"};
    expected.insert(expected.end(), GetParam().expected.begin(), GetParam().expected.end());
    EXPECT_EQ(Voiced(book, GetParam().characters), expected);
}

// What the author's words tell of the one who speaks.
INSTANTIATE_TEST_SUITE_P(
    Cues, BookSpeakersTest,
    testing::Values(
        SpeakerCase{"PastVerbOfAMan", {"— Пойдём, — сказал он."}, {"{M}— Пойдём, {A}— сказал он.{A}"}},
        SpeakerCase{"PastVerbOfAWoman", {"— Пойдём, — сказала она."}, {"{F}— Пойдём, {A}— сказала она.{A}"}},
        // A name the tables know nothing of: the verb alone tells.
        SpeakerCase{"PastVerbWithoutL", {"— Нет, — произнес Гуго."}, {"{M}— Нет, {A}— произнес Гуго.{A}"}},
        SpeakerCase{"PastVerbBeforeTheName", {"— Нет, — Гуго покачала головой."},
                    {"{F}— Нет, {A}— Гуго покачала головой.{A}"}},
        SpeakerCase{"PresentVerbAndPatronymic", {"— Не знаю, — бормочет Пелагея Ивановна."},
                    {"{F}— Не знаю, {A}— бормочет Пелагея Ивановна.{A}"}},
        SpeakerCase{"PresentVerbAndAPatronymicAlone", {"— Полно, — ворчит Савельич."},
                    {"{M}— Полно, {A}— ворчит Савельич.{A}"}},
        SpeakerCase{"KnownNameOfAWoman", {"— Да, — говорит Наташа."}, {"{F}— Да, {A}— говорит Наташа.{A}"}},
        SpeakerCase{"KnownNameOfAMan", {"— Да, — говорит Николай."}, {"{M}— Да, {A}— говорит Николай.{A}"}},
        SpeakerCase{"DiminutiveOfAName", {"— Ой, — шепчет Фенечка."}, {"{F}— Ой, {A}— шепчет Фенечка.{A}"}},
        SpeakerCase{"Surnames", {"— Вздор, — говорит Базаров.", "— Вздор, — говорит Одинцова."},
                    {"{M}— Вздор, {A}— говорит Базаров.{A}", "{F}— Вздор, {A}— говорит Одинцова.{A}"}},
        SpeakerCase{"RoleNouns", {"— Воды! — кричит баба.", "— Пульс слабый, — шепчет фельдшер."},
                    {"{F}— Воды! {A}— кричит баба.{A}", "{M}— Пульс слабый, {A}— шепчет фельдшер.{A}"}},
        SpeakerCase{"ColonBeforeTheSpeech", {"Марья Константиновна вздохнула и сказала:", "— Ничего не поделаешь."},
                    {"Марья Константиновна вздохнула и сказала:", "{F}— Ничего не поделаешь.{A}"}},
        SpeakerCase{"ColonBeforeAQuotation", {"Вдруг Аркадий обернулся и спросил: «Ты придёшь?»"},
                    {"Вдруг Аркадий обернулся и спросил: {M}«Ты придёшь?»{A}"}},
        // The person spoken to is in the dative; the speaker stands after it.
        SpeakerCase{"AddresseeInTheDative", {"— Садитесь, — говорит Пелагее Ивановне фельдшер."},
                    {"{M}— Садитесь, {A}— говорит Пелагее Ивановне фельдшер.{A}"}},
        SpeakerCase{"AddresseeBeforeTheVerb", {"— Садитесь, — Пелагее Ивановне говорит фельдшер."},
                    {"{M}— Садитесь, {A}— Пелагее Ивановне говорит фельдшер.{A}"}},
        SpeakerCase{"AddresseeAfterTheSpeaker", {"— Садитесь, — говорит фельдшеру Пелагея Ивановна."},
                    {"{F}— Садитесь, {A}— говорит фельдшеру Пелагея Ивановна.{A}"}},
        // One "сказала я" tells the narrator's gender for every "говорю я".
        SpeakerCase{"NarratorSettledElsewhere",
                    {"— Кто там? — спросила я.", "Никто не ответил.", "— Иду, — говорю я Пелагее Ивановне."},
                    {"{F}— Кто там? {A}— спросила я.{A}", "Никто не ответил.",
                     "{F}— Иду, {A}— говорю я Пелагее Ивановне.{A}"}},
        SpeakerCase{"NarratorNeverSettled", {"— Иду, — говорю я Пелагее Ивановне."},
                    {"{S}— Иду, {A}— говорю я Пелагее Ивановне.{A}"}},
        // The verb agrees with "голос"; the voice is the owner's.
        SpeakerCase{"VoiceOfSomeone", {"— Аркадий! — раздался голос Анны Сергеевны."},
                    {"{F}— Аркадий! {A}— раздался голос Анны Сергеевны.{A}"}},
        SpeakerCase{"NeuterVerbNamesNobody", {"«Пора», — мелькнуло в голове Аркадия."},
                    {"{S}«Пора», {A}— мелькнуло в голове Аркадия.{A}"}},
        SpeakerCase{"SeveralSpeakers", {"— Виноваты, — отвечали мужики."}, {"{S}— Виноваты, {A}— отвечали мужики.{A}"}},
        SpeakerCase{"ResumedSpeechKeepsItsSpeaker", {"— Да, — сказала она. — Иду."},
                    {"{F}— Да, {A}— сказала она. {F}— Иду.{A}"}},
        SpeakerCase{"TwoSpeakersInOneParagraph", {"— Да? — спросил он. — Да, — ответила она."},
                    {"{M}— Да? {A}— спросил он. {F}— Да, {A}— ответила она.{A}"}},
        SpeakerCase{"CharacterByItsFirstName", {"— Вздор, — сказал Павел Петрович."},
                    {"{1}— Вздор, {A}— сказал Павел Петрович.{A}"}, {"Павел"}}),
    CaseName<SpeakerCase>);

// The turns of a scene.
INSTANTIATE_TEST_SUITE_P(
    Turns, BookSpeakersTest,
    testing::Values(
        SpeakerCase{"TwoSpeakersOverFiveUnattributedTurns",
                    {"— Ты пришёл? — спросила Катя.", "— Пришёл, — ответил Аркадий.", "— Надолго?", "— На неделю.",
                     "— Так мало?", "— Дела.", "— Жаль."},
                    {"{F}— Ты пришёл? {A}— спросила Катя.{A}", "{M}— Пришёл, {A}— ответил Аркадий.{A}",
                     "{F}— Надолго?{A}", "{M}— На неделю.{A}", "{F}— Так мало?{A}", "{M}— Дела.{A}", "{F}— Жаль.{A}"}},
        SpeakerCase{"FirstTurnFromTheTurnsAfter",
                    {"— Кто там?", "— Я, — ответил Аркадий.", "— Входи, — сказала Катя."},
                    {"{F}— Кто там?{A}", "{M}— Я, {A}— ответил Аркадий.{A}", "{F}— Входи, {A}— сказала Катя.{A}"}},
        SpeakerCase{"OneSpeakerAloneTellsNoTurn", {"— Ты пришёл? — спросила Катя.", "— Пришёл."},
                    {"{F}— Ты пришёл? {A}— спросила Катя.{A}", "{S}— Пришёл.{A}"}},
        // The third speaker takes the place of the one who spoke before the last: Фенечка's turn
        // comes again, not Катя's.
        SpeakerCase{"ThirdSpeakerEntering",
                    {"— Ты пришёл? — спросила Катя.", "— Пришёл, — ответил Аркадий.",
                     "— И я пришла, — сказала Фенечка.", "— Надолго?", "— На неделю."},
                    {"{1}— Ты пришёл? {A}— спросила Катя.{A}", "{M}— Пришёл, {A}— ответил Аркадий.{A}",
                     "{2}— И я пришла, {A}— сказала Фенечка.{A}", "{M}— Надолго?{A}", "{2}— На неделю.{A}"},
                    {"Катя", "Фенечка"}},
        SpeakerCase{"PronounIsTheSpeakerOfItsGender",
                    {"— Ты пришёл? — спросила Катя.", "— Пришёл, — ответил Аркадий.", "— Надолго? — спросила она."},
                    {"{1}— Ты пришёл? {A}— спросила Катя.{A}", "{M}— Пришёл, {A}— ответил Аркадий.{A}",
                     "{1}— Надолго? {A}— спросила она.{A}"},
                    {"Катя"}},
        SpeakerCase{"SceneBreakResets",
                    {"— Ты пришёл? — спросила Катя.", "— Пришёл, — ответил Аркадий.", "* * *", "— Надолго?"},
                    {"{F}— Ты пришёл? {A}— спросила Катя.{A}", "{M}— Пришёл, {A}— ответил Аркадий.{A}", "* * *",
                     "{S}— Надолго?{A}"}},
        SpeakerCase{"NarrationResets",
                    {"— Ты пришёл? — спросила Катя.", "— Пришёл, — ответил Аркадий.", "Они помолчали.", "— Надолго?"},
                    {"{F}— Ты пришёл? {A}— спросила Катя.{A}", "{M}— Пришёл, {A}— ответил Аркадий.{A}",
                     "Они помолчали.", "{S}— Надолго?{A}"}},
        SpeakerCase{"NarrationThatIntroducesSpeechKeepsTheScene",
                    {"— Ты пришёл? — спросила Катя.", "— Пришёл, — ответил Аркадий.", "Она помолчала и спросила:",
                     "— Надолго?", "— На неделю."},
                    {"{F}— Ты пришёл? {A}— спросила Катя.{A}", "{M}— Пришёл, {A}— ответил Аркадий.{A}",
                     "Она помолчала и спросила:", "{F}— Надолго?{A}", "{M}— На неделю.{A}"}},
        SpeakerCase{"BlankLinesKeepTheScene",
                    {"— Ты пришёл? — спросила Катя.", "", "— Пришёл, — ответил Аркадий.", "", "— Надолго?"},
                    {"{F}— Ты пришёл? {A}— спросила Катя.{A}", "", "{M}— Пришёл, {A}— ответил Аркадий.{A}", "",
                     "{F}— Надолго?{A}"}}),
    CaseName<SpeakerCase>);

TEST(BookSpeakersBookTest, HeadingOfABookEndsTheScene)
{
    TStringList lines = ToDocument({"— Ты пришёл? — спросила Катя.", "— Пришёл, — ответил Аркадий.", "Глава II",
                                    "— Надолго?"});
    // Only the kinds mark the third line a heading, so the two turns before it form a scene that
    // ends there.
    const std::vector<LineKind> kinds{LineKind::Paragraph, LineKind::Paragraph, LineKind::Heading,
                                      LineKind::Paragraph};
    const SwitchFinder finder = BookSpeakers(lines, kinds, {}).Voiced({true, true, {}});
    std::vector<VoiceSwitch> switches;
    for (TStringList::Index i = 0; i < lines.Count(); ++i)
        finder(lines[i], switches);
    // The three indexes checked are the speech switches of the three spoken lines. After the
    // heading the earlier turns pass on no speaker, so the last speech has kAnySpeaker.
    ASSERT_EQ(switches.size(), 8u);
    EXPECT_EQ(switches[0].speaker, kFemaleSpeaker);
    EXPECT_EQ(switches[3].speaker, kMaleSpeaker);
    EXPECT_EQ(switches[6].speaker, kAnySpeaker);
}

TEST(BookSpeakersBookTest, SettledGenderOutweighsTheBook)
{
    // A settled male name outweighs the feminine verb. A settled Unknown gender, given in lower
    // case, still matches "Наташа" and leaves the plain speech voice {S}.
    EXPECT_EQ(Voiced({"— Да, — сказала Наташа."}, {}, {{"Наташа", Gender::Male}}),
              std::vector<std::string>{"{M}— Да, {A}— сказала Наташа.{A}"});
    EXPECT_EQ(Voiced({"— Да, — сказала Наташа."}, {}, {{"наташа", Gender::Unknown}}),
              std::vector<std::string>{"{S}— Да, {A}— сказала Наташа.{A}"});
}

// Clears every speaker so the switches compare only on what the plain finder also gives: where
// each one stands and which voice it turns to.
std::vector<VoiceSwitch> WithoutSpeakers(std::vector<VoiceSwitch> switches)
{
    for (VoiceSwitch& change : switches)
        change.speaker = kAnySpeaker;
    return switches;
}

// The speakers change which speech voice speaks, never where the voice changes, and never give
// the author's words a voice of a speaker.
class DataBookSpeakersTest : public testing::TestWithParam<const char*> {};

// Each parameter is the base name of a text file under the test data directory.
TEST_P(DataBookSpeakersTest, LeaveTheSwitchesWhereTheyAre)
{
    TStringList book;
    ReadTextLines(book, std::string(SERMORA_TEST_DATA "/") + GetParam() + ".txt");
    // Each book is checked both as read and as HardWrapped breaks its paragraphs over several
    // lines.
    for (const TStringList& lines : {book, test::HardWrapped(book, 70, 5).lines}) {
        BookSwitchFinder plain(lines);
        const SwitchFinder voiced = BookSpeakers(lines, {}, {}).Voiced({true, true, {}});
        std::size_t speakers = 0;
        for (TStringList::Index i = 0; i < lines.Count(); ++i) {
            std::vector<VoiceSwitch> expected, found;
            plain(lines[i], expected);
            voiced(lines[i], found);
            // Compared line by line with the speakers cleared, so a speaker may change the voice
            // chosen but never add, drop or move a switch.
            EXPECT_EQ(WithoutSpeakers(found), expected) << "line " << i;
            for (const VoiceSwitch& change : found) {
                // A speaker is allowed only on a speech switch; author switches must keep
                // kAnySpeaker.
                EXPECT_TRUE(change.voice == Voice::Speech || change.speaker == kAnySpeaker) << "line " << i;
                speakers += change.speaker != kAnySpeaker ? 1 : 0;
            }
        }
        // Some speaker must be found in each form of the book, or the checks above would pass with
        // no speech attributed at all.
        EXPECT_GT(speakers, 0u);
    }
}

// Each instance is named by its data file.
INSTANTIATE_TEST_SUITE_P(DataBooks, DataBookSpeakersTest,
                         testing::Values("book_em_dash", "book_long_paragraphs", "book_pushkin_dialogue",
                                         "book_pushkin_narration", "book_quoted_thoughts", "book_turgenev_dialogue",
                                         "book_turgenev_narration"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// A paragraph broken over lines keeps its speaker on every line it speaks in.
TEST(BookSpeakersBookTest, HardWrappedParagraphKeepsItsSpeaker)
{
    TStringList book;
    ReadTextLines(book, SERMORA_TEST_DATA "/book_turgenev_dialogue.txt");
    // byLine reads the book as it is, one paragraph to a line, and byParagraph reads its wrapped
    // form.
    const test::HardWrappedBook wrapped = test::HardWrapped(book, 70, 5);
    const SwitchFinder byLine = BookSpeakers(book, {}, {}).Voiced({true, true, {}});
    const SwitchFinder byParagraph = BookSpeakers(wrapped.lines, {}, {}).Voiced({true, true, {}});
    // For each source line, every speaker its speech switches carry.
    std::vector<std::vector<SpeakerVoice>> speakers(static_cast<std::size_t>(book.Count()));
    for (TStringList::Index i = 0; i < book.Count(); ++i) {
        std::vector<VoiceSwitch> switches;
        byLine(book[i], switches);
        for (const VoiceSwitch& change : switches)
            if (change.voice == Voice::Speech)
                speakers[static_cast<std::size_t>(i)].push_back(change.speaker);
    }
    for (TStringList::Index i = 0; i < wrapped.lines.Count(); ++i) {
        std::vector<VoiceSwitch> switches;
        byParagraph(wrapped.lines[i], switches);
        // paragraphOf gives, for each wrapped line, the index of the source line it was cut from.
        const std::vector<SpeakerVoice>& own = speakers[static_cast<std::size_t>(wrapped.paragraphOf[static_cast<std::size_t>(i)])];
        for (const VoiceSwitch& change : switches) {
            if (change.voice == Voice::Speech) {
                // Only membership is checked, not order or count, since a wrapped line holds only
                // part of its paragraph's speech.
                EXPECT_NE(std::find(own.begin(), own.end(), change.speaker), own.end()) << "line " << i;
            }
        }
    }
}

// Speakers of consecutive turns before and after SceneTurns fills them.
struct TurnsCase {
    const char* name;
    std::vector<TurnSpeaker> given;
    std::vector<TurnSpeaker> expected;
};

void PrintTo(const TurnsCase& c, std::ostream* os) { *os << c.name; }

class SceneTurnsTest : public testing::TestWithParam<TurnsCase> {};

TEST_P(SceneTurnsTest, GivesEachTurnItsSpeaker)
{
    std::vector<TurnSpeaker> turns = GetParam().given;
    // 100 is the first id Fill gives a speaker no name identifies. In
    // UnresolvedPronounsAreSomeoneNew the man becomes 100 and the woman 101, and the empty third
    // turn returns to 100.
    SceneTurns().Fill(turns, 100);
    EXPECT_EQ(turns, GetParam().expected);
}

// kNobody is a turn with no cue at all. kHe and kShe give a gender but no one, as a pronoun does,
// and the rest are known speakers by id.
constexpr TurnSpeaker kNobody{};
constexpr TurnSpeaker kHe{TurnSpeaker::kUnresolved, Gender::Male};
constexpr TurnSpeaker kShe{TurnSpeaker::kUnresolved, Gender::Female};
constexpr TurnSpeaker kIvan{1, Gender::Male};
constexpr TurnSpeaker kPetr{2, Gender::Male};
constexpr TurnSpeaker kMasha{3, Gender::Female};
constexpr TurnSpeaker kKatya{4, Gender::Female};

// In Alternating the two known turns set the order, so the empty turns go Иван, Маша, Иван. In
// PronounsResolved kShe after Иван and Маша is Маша, and kHe is then Иван. In
// SameSpeakerTwiceIsOneTurnTaker Маша's second turn is not a new taker, so the empty turn after it
// goes to Иван.
INSTANTIATE_TEST_SUITE_P(
    Scenes, SceneTurnsTest,
    testing::Values(
        TurnsCase{"Alternating", {kIvan, kMasha, kNobody, kNobody, kNobody}, {kIvan, kMasha, kIvan, kMasha, kIvan}},
        TurnsCase{"BackwardsAtTheStart", {kNobody, kNobody, kIvan, kMasha}, {kIvan, kMasha, kIvan, kMasha}},
        TurnsCase{"PronounsResolved", {kIvan, kMasha, kShe, kHe}, {kIvan, kMasha, kMasha, kIvan}},
        TurnsCase{"UnresolvedPronounsAreSomeoneNew", {kHe, kShe, kNobody}, {{100, Gender::Male}, {101, Gender::Female}, {100, Gender::Male}}},
        // Forwards the turn is Иван's, backwards Катя's: left to nobody.
        TurnsCase{"DirectionsDisagree", {kIvan, kMasha, kNobody, kIvan, kKatya}, {kIvan, kMasha, kNobody, kIvan, kKatya}},
        // Forwards Иван's, backwards Пётр's: a man, whoever.
        TurnsCase{"DirectionsAgreeOnTheGender", {kIvan, kMasha, kNobody, kMasha, kPetr},
                  {kIvan, kMasha, {100, Gender::Male}, kMasha, kPetr}},
        TurnsCase{"SameSpeakerTwiceIsOneTurnTaker", {kIvan, kMasha, kMasha, kNobody}, {kIvan, kMasha, kMasha, kIvan}},
        TurnsCase{"NoSpeakerKnown", {kNobody, kNobody}, {kNobody, kNobody}}),
    CaseName<TurnsCase>);

// "Павел" is counted into "Павел Петрович", giving 3. The row with "Тарантас" adds no character,
// leaving three names.
TEST(BookCastTest, NamesEachCharacterByItsMostFrequentForm)
{
    TStringList lines = ToDocument({"— Да, — сказал Павел Петрович.", "— Нет, — сказал Павел Петрович.",
                                    "— Полно, — сказал Павел.", "— Что? — спросила Наташа.", "— Вот, — говорит Гуго.",
                                    "— Поди! — Тарантас покатил."});
    const BookSpeakers speakers(lines, {}, {});
    const std::vector<BookCharacter> names = speakers.Cast().Names();
    ASSERT_EQ(names.size(), 3u);
    // Names come most counted first.
    EXPECT_EQ(names[0], (BookCharacter{Utf8ToProgramCodePage("Павел Петрович"), Gender::Male, 3}));
    // Of two named as often, the one first in the order of the names.
    EXPECT_EQ(names[1], (BookCharacter{Utf8ToProgramCodePage("Гуго"), Gender::Unknown, 1}));
    EXPECT_EQ(names[2], (BookCharacter{Utf8ToProgramCodePage("Наташа"), Gender::Female, 1}));
}

// Гуго has two feminine verbs to one masculine, so Female with a count of 3; Жюли's one to one is
// not two to one and stays Unknown.
TEST(BookCastTest, GenderOfANameIsTheVerbsByTwoToOne)
{
    TStringList lines = ToDocument({"— Да, — сказала Гуго.", "— Нет, — сказала Гуго.", "— Ну, — сказал Гуго.",
                                    "— Да, — сказала Жюли.", "— Нет, — сказал Жюли."});
    const std::vector<BookCharacter> names = BookSpeakers(lines, {}, {}).Cast().Names();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], (BookCharacter{Utf8ToProgramCodePage("Гуго"), Gender::Female, 3}));
    EXPECT_EQ(names[1], (BookCharacter{Utf8ToProgramCodePage("Жюли"), Gender::Unknown, 2}));
}

TEST(SpeakerNameListsTest, AddsTheNamesFoundAndKeepsThosePlaced)
{
    TStringList lines = ToDocument({"— Да, — сказал Павел Петрович.", "— Что? — спросила Наташа.",
                                    "— Вот, — говорит Гуго.", "— Ну, — сказал Базаров."});
    TStringList male, unsorted, female;
    male.Add(Utf8ToProgramCodePage("Наташа")); // the user's choice, whatever the book says
    unsorted.Add(Utf8ToProgramCodePage("Базаров"));
    // Found names go to the list of their gender: Павел Петрович to male and Гуго, with no gender,
    // to unsorted. Наташа and Базаров are placed already, so they are neither added again nor
    // moved, and female stays empty.
    AddSpeakerNames(lines, {}, male, unsorted, female);
    EXPECT_EQ(ToUtf8Lines(male), (std::vector<std::string>{"Наташа", "Павел Петрович"}));
    EXPECT_EQ(ToUtf8Lines(unsorted), (std::vector<std::string>{"Базаров", "Гуго"}));
    EXPECT_EQ(ToUtf8Lines(female), std::vector<std::string>{});

    // Once more: every character is placed already.
    AddSpeakerNames(lines, {}, male, unsorted, female);
    // The second call finds nothing unplaced, so the four names stay four.
    EXPECT_EQ(male.Count() + unsorted.Count() + female.Count(), 4);

    // SettledNames reads male, then unsorted, then female, each in list order, and gives the
    // unsorted names Gender::Unknown.
    EXPECT_EQ(SettledNames(male, unsorted, female),
              (std::vector<SettledName>{{Utf8ToProgramCodePage("Наташа"), Gender::Male},
                                        {Utf8ToProgramCodePage("Павел Петрович"), Gender::Male},
                                        {Utf8ToProgramCodePage("Базаров"), Gender::Unknown},
                                        {Utf8ToProgramCodePage("Гуго"), Gender::Unknown}}));
}

} // namespace
} // namespace sermora
