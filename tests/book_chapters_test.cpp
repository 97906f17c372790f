// The chapters a book is cut into for its sound files, and the names of those files.

#include "CaseName.h"

#include "audio/BookChapters.h"
#include "audio/ChapterFileName.h"
#include "books/BookInfo.h"
#include "document/CodePage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sermora {
namespace {

// A chapter as a test states it: its first line, its end, its title.
struct ExpectedChapter {
    int first;
    int end;
    // An empty title is expected when the chapter has no heading of its own, as for text before
    // the first heading.
    std::string title;
};

struct ChaptersCase {
    const char* name;
    std::vector<std::string> lines; // UTF-8; a line that starts with "#" is a heading of the book's markup
    // Every case expects at least one chapter, even the empty text.
    std::vector<ExpectedChapter> chapters;
};

// The document of the case's lines: a plain text, or a book whose markup tells the kinds when
// any line is marked as a heading.
DecodedText DocumentOf(const std::vector<std::string>& lines)
{
    // Kinds are filled for every line or for none, so whether the book is marked has to be known
    // before any line is added.
    DecodedText text;
    bool marked = false;
    // A single "#" line anywhere makes the whole text a marked book. In
    // "MarkupBookIgnoresPlainHeadingLooks", "#Начало" turns "Глава 5" into a paragraph.
    for (const std::string& line : lines)
        marked = marked || line.starts_with("#");
    for (const std::string& line : lines) {
        const bool heading = line.starts_with("#");
        // The "#" is cut off before the UTF-8 is converted, so an expected title such as "Глава 1"
        // never carries it.
        text.lines.Add(Utf8ToProgramCodePage(heading ? line.substr(1) : line));
        // A plain text leaves kinds empty. That is the case where the expected chapters follow
        // heading looks such as "Глава 1" or a lone "IV.".
        if (marked)
            text.kinds.push_back(heading ? LineKind::Heading : LineKind::Paragraph);
    }
    return text;
}

// Builds each Chapter from first, end and title in that order, so the expected list can be
// compared whole with FindChapters' result.
std::vector<Chapter> ChaptersOf(const std::vector<ExpectedChapter>& chapters)
{
    std::vector<Chapter> list;
    for (const ExpectedChapter& chapter : chapters)
        list.push_back({chapter.first, chapter.end, chapter.title});
    return list;
}

// Each row of kChaptersCases runs through this fixture once, and the row's name is passed to
// sermora::test::CaseName() as the name generator in the instantiation below.
class FindChaptersTest : public ::testing::TestWithParam<ChaptersCase> {};

TEST_P(FindChaptersTest, CutsTheBookAtItsHeadings)
{
    const ChaptersCase& c = GetParam();
    // Vector equality checks the number, order and every field of the chapters at once.
    EXPECT_EQ(FindChapters(DocumentOf(c.lines)), ChaptersOf(c.chapters));
}

const ChaptersCase kChaptersCases[] = {
    {"NoHeadingsIsOneChapter", {"Он молчал.", "— Да, — сказала она."}, {{0, 2, ""}}},
    {"EmptyText", {}, {{0, 0, ""}}},
    {"GlavaWithNumbers",
     {"Глава 1", "Он молчал.", "Глава 2", "Она ушла."},
     {{0, 2, "Глава 1"}, {2, 4, "Глава 2"}}},
    {"CapitalsAndOrdinalWords",
     {"ГЛАВА ПЕРВАЯ", "Текст.", "Часть вторая", "Ещё текст."},
     {{0, 2, "ГЛАВА ПЕРВАЯ"}, {2, 4, "Часть вторая"}}},
    {"PartAndChapterRunTogetherOverBlankLines",
     {"Часть первая", "", "Глава I", "Текст.", "Глава II", "Текст."},
     {{0, 4, "Часть первая. Глава I"}, {4, 6, "Глава II"}}},
    {"RomanNumeralsAlone",
     {"I", "Первая.", "", "IV.", "Четвёртая."},
     {{0, 3, "I"}, {3, 5, "IV."}}},
    {"AsterisksAreASceneBreakInsideTheChapter",
     {"Глава 1", "Текст.", "* * *", "Ещё текст.", "***", "Конец.", "Глава 2", "Текст."},
     {{0, 6, "Глава 1"}, {6, 8, "Глава 2"}}},
    {"TextBeforeTheFirstHeadingIsAChapter",
     {"Предисловие автора, в котором он долго объясняет, зачем написал эту книгу и кому она посвящена.",
      "Глава 1", "Текст."},
     {{0, 1, ""}, {1, 3, "Глава 1"}}},
    // The title page of a plain text: the author and the title, then the first chapter.
    {"TitleLinesJoinTheFirstChapter",
     {"Антон Чехов", "", "Дуэль", "", "I", "", "Было восемь часов утра.", "II", "Текст."},
     {{0, 7, "I"}, {7, 9, "II"}}},
    {"EpigraphBeforeTheFirstHeadingJoinsIt",
     {"Не спрашивай, зачем", "Унылой думой", "А. Пушкин", "Глава 1", "Текст.", "Глава 2", "Текст."},
     {{0, 5, "Глава 1"}, {5, 7, "Глава 2"}}},
    {"OneChapterUnderATitlePageIsOneChapter",
     {"Антон Чехов", "Дуэль", "", "Глава 1", "Текст."},
     {{0, 5, "Глава 1"}}},
    {"BlankLinesBeforeTheFirstHeadingJoinIt",
     {"", "  ", "Пролог", "Текст."},
     {{0, 4, "Пролог"}}},
    {"SentenceThatStartsWithTheWordIsText",
     {"Глава 1", "Глава семьи вошёл в комнату.", "Часть денег пропала, и он молчал."},
     {{0, 3, "Глава 1"}}},
    {"WordInsideAnotherWordIsText", {"Главарь ушёл", "Частью"}, {{0, 2, ""}}},
    {"LongLineIsText",
     {"Глава " + std::string(100, 'x'), "Текст."},
     {{0, 2, ""}}},
    {"MarkupHeadingsTakeTheirOwnTitles",
     {"#Война и мир", "#Том первый", "Текст.", "#Глава 1", "Глава 2 внутри абзаца", "#IX"},
     {{0, 3, "Война и мир. Том первый"}, {3, 5, "Глава 1"}, {5, 6, "IX"}}},
    {"MarkupBookIgnoresPlainHeadingLooks",
     {"#Начало", "Глава 5", "* * *", "Текст."},
     {{0, 4, "Начало"}}},
    {"MarkupAsterisksAreASceneBreak",
     {"#Глава 1", "Текст.", "#* * *", "Текст.", "#Глава 2", "Текст."},
     {{0, 4, "Глава 1"}, {4, 6, "Глава 2"}}},
};

INSTANTIATE_TEST_SUITE_P(Books, FindChaptersTest, ::testing::ValuesIn(kChaptersCases),
                         sermora::test::CaseName());

// A book that names itself: the headings that only repeat its title and author are no part of
// its first chapter's name.
struct TitledChaptersCase {
    // Same shape as ChaptersCase, plus the book's own title and author for the two-argument
    // FindChapters.
    const char* name;
    BookInfo book;
    std::vector<std::string> lines;
    std::vector<ExpectedChapter> chapters;
};

// Both strings are taken by value and moved into the BookInfo.
BookInfo BookOf(std::string title, std::string author)
{
    BookInfo book;
    book.title = std::move(title);
    book.author = std::move(author);
    return book;
}

class TitledChaptersTest : public ::testing::TestWithParam<TitledChaptersCase> {};

TEST_P(TitledChaptersTest, NamesEachChapterByItsOwnHeading)
{
    const TitledChaptersCase& c = GetParam();
    // The book is passed along with the lines, unlike in the one-argument call in
    // FindChaptersTest.
    EXPECT_EQ(FindChapters(DocumentOf(c.lines), c.book), ChaptersOf(c.chapters));
}

const TitledChaptersCase kTitledCases[] = {
    {"BookTitleIsLeftOutOfTheFirstName",
     BookOf("Записки юного врача", "Михаил Афанасьевич Булгаков"),
     {"#Михаил Булгаков", "#Записки юного врача", "#Полотенце с петухом", "Текст.", "#Крещение поворотом",
      "Текст."},
     {{0, 4, "Полотенце с петухом"}, {4, 6, "Крещение поворотом"}}},
    {"TitleAndEpigraphJoinTheFirstChapter",
     BookOf("Дуэль", "Антон Павлович Чехов"),
     {"#Антон Чехов", "#ДУЭЛЬ", "Эпиграф в одну строку.", "#I", "Текст.", "#II", "Текст."},
     {{0, 5, "I"}, {5, 7, "II"}}},
    {"BookTitleNamesAChapterWithoutHeading", BookOf("Дуэль", ""), {"#Дуэль", "Текст.", "Ещё текст."}, {{0, 3, "Дуэль"}}},
    {"HeadingOfTheTitleWordsLaterIsAChapterName",
     BookOf("Дуэль", ""),
     {"#Дуэль", "#I", "Текст.", "#Дуэль", "Текст."},
     {{0, 3, "I"}, {3, 5, "Дуэль"}}},
    {"OtherHeadingsStayInTheName",
     BookOf("Война и мир", "Лев Толстой"),
     {"#Война и мир", "#Том первый", "#I", "Текст.", "#II", "Текст."},
     {{0, 4, "Том первый. I"}, {4, 6, "II"}}},
};

INSTANTIATE_TEST_SUITE_P(Books, TitledChaptersTest, ::testing::ValuesIn(kTitledCases),
                         sermora::test::CaseName());

// A title built from a line with a character the code page cannot hold must come out in UTF-8 with
// that character restored.
TEST(FindChapters, TitleKeepsCharactersTheCodePageLacks)
{
    DecodedText text;
    text.lines.Add(Utf8ToProgramCodePage("Глава 1. ") + kStandIn);
    text.lines.Add(Utf8ToProgramCodePage("Текст."));
    text.foreign.push_back({0, text.lines[0].size() - 1, U'€'});
    const std::vector<Chapter> chapters = FindChapters(text);
    ASSERT_EQ(chapters.size(), 1u);
    EXPECT_EQ(chapters[0].title, "Глава 1. €");
}

struct FileNameCase {
    const char* name;
    int number;
    // The total number of chapters, which sets how many digits every number gets.
    int count;
    std::string title;
    std::string expected;
};

class ChapterFileNameTest : public ::testing::TestWithParam<FileNameCase> {};

TEST_P(ChapterFileNameTest, IsSafeForAFolder)
{
    const FileNameCase& c = GetParam();
    // The extension is passed without a dot, and the expected names end in ".ogg".
    const std::string name = ChapterFileName(c.number, c.count, c.title, "ogg");
    EXPECT_EQ(name, c.expected);
    // Checked apart from the exact name, so that every case also keeps to the 255-byte limit.
    EXPECT_LE(name.size(), 255u);
}

// 300 bytes, more than a whole name may hold, so it must be cut.
const std::string kLongTitle(300, 'a');
// 255 bytes less "001 - " and ".ogg": 245 bytes of title, which cuts a two-byte letter at 245.
const std::string kLongRussian = std::string(244, 'a') + "ЖЖ";

// Numbers have at least three digits and grow to the width of the count: 12 gives "001", 1000 and
// 1500 give four digits, 10000 five. A wider number leaves less room for the title: "0001 - " is 7
// bytes, so 255 - 7 - 4 leaves 244. In kLongRussian the two bytes of the first "Ж" sit at 244 and
// 245, so a cut at 245 drops the whole letter.
const FileNameCase kFileNameCases[] = {
    {"Plain", 1, 12, "Глава 1", "001 - Глава 1.ogg"},
    {"NoTitle", 7, 12, "", "007.ogg"},
    {"SlashAndControlsBecomeSpaces", 12, 12, "Да/нет\tили\nнет\u0085да", "012 - Да нет или нет да.ogg"},
    {"SpacesRunTogetherAndAreTrimmed", 3, 12, "  Глава   2  ", "003 - Глава 2.ogg"},
    {"TitleOfUnsafeBytesAloneIsNone", 4, 12, "/\n/", "004.ogg"},
    // Every number as wide as the last, so that the names sort as the chapters go.
    {"ManyChaptersTakeMoreDigits", 1234, 1500, "Эпилог", "1234 - Эпилог.ogg"},
    {"NumberAsWideAsTheCount", 7, 1500, "Глава 7", "0007 - Глава 7.ogg"},
    {"NumberAsWideAsTheCountAtATenThousand", 10000, 10000, "", "10000.ogg"},
    // Invisible characters that would make a name read as another are left out.
    {"BidirectionalOverride", 2, 12, "Глава\u202E 2 ggo.exe", "002 - Глава 2 ggo.exe.ogg"},
    {"BidirectionalEmbeddingsAndIsolates", 5, 12,
     "\u202AА\u202BБ\u202CВ\u202DГ\u2066Д\u2067Е\u2068Ж\u2069", "005 - АБВГДЕЖ.ogg"},
    {"OtherFormatCharacters", 6, 12, "Гла\u200Bва\u00AD 6\u200E\uFEFF", "006 - Глава 6.ogg"},
    {"TitleOfFormatCharactersAloneIsNone", 8, 12, "\u202E\u2066", "008.ogg"},
    {"LineSeparatorsBecomeSpaces", 9, 12, "Глава\u20289\u2029", "009 - Глава 9.ogg"},
    {"LongTitleIsCut", 1, 12, kLongTitle, "001 - " + std::string(245, 'a') + ".ogg"},
    {"LongTitleIsCutForAWiderNumber", 1, 1000, kLongTitle, "0001 - " + std::string(244, 'a') + ".ogg"},
    {"CutKeepsWholeCharacters", 1, 12, kLongRussian, "001 - " + std::string(244, 'a') + ".ogg"},
};

// Each row of kFileNameCases becomes one ChapterFileNameTest case, named by CaseName.
INSTANTIATE_TEST_SUITE_P(Titles, ChapterFileNameTest, ::testing::ValuesIn(kFileNameCases),
                         sermora::test::CaseName());

} // namespace
} // namespace sermora
