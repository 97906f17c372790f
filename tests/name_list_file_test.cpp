/*
 * Tests the name list text format. NameListText writes one line per BookCharacter with name,
 * gender letter and count separated by tabs, and ReadNameList parses such text back into
 * SettledName entries, dropping the count. Names are held in the program code page, so the
 * expected values go through Utf8ToProgramCodePage. Malformed text makes ReadNameList throw
 * ENameListError, with a message that names the line.
 */
#include "DialogueText.h"

#include "dialogue/NameListFile.h"
#include "document/CodePage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sermora {
namespace {

using test::CaseName;

TEST(NameListFile, IsReadBackAsWritten)
{
    // Each character carries a count; it appears in the written text but not among the SettledName
    // values read back.
    const std::vector<BookCharacter> characters{{Utf8ToProgramCodePage("Павел Петрович"), Gender::Male, 70},
                                                {Utf8ToProgramCodePage("Фенечка"), Gender::Female, 17},
                                                {Utf8ToProgramCodePage("Гуго"), Gender::Unknown, 1}};
    const std::string text = NameListText(characters);
    // Every line, the last one included, ends with a bare '\n'.
    EXPECT_EQ(text, "Павел Петрович\tм\t70\nФенечка\tж\t17\nГуго\t?\t1\n");
    EXPECT_EQ(ReadNameList(text), (std::vector<SettledName>{{Utf8ToProgramCodePage("Павел Петрович"), Gender::Male},
                                                            {Utf8ToProgramCodePage("Фенечка"), Gender::Female},
                                                            {Utf8ToProgramCodePage("Гуго"), Gender::Unknown}}));
}

TEST(NameListFile, TakesWhatPeopleWriteWhenTheyCorrectIt)
{
    // CR LF line breaks, blank lines, comments, blanks around the fields, no count, no last break.
    EXPECT_EQ(ReadNameList("# исправлено\r\n\r\n  Наташа \t м \r\n   \nЁлкин\tж\t 3 "),
              (std::vector<SettledName>{{Utf8ToProgramCodePage("Наташа"), Gender::Male},
                                        {Utf8ToProgramCodePage("Ёлкин"), Gender::Female}}));
    // Empty text is a valid list with no names, not an error.
    EXPECT_EQ(ReadNameList(""), std::vector<SettledName>{});
}

struct BadListCase {
    const char* name;
    std::string text;
    std::string message;
};

void PrintTo(const BadListCase& c, std::ostream* os) { *os << c.name; }

class BadNameListTest : public testing::TestWithParam<BadListCase> {};

TEST_P(BadNameListTest, FailsNamingTheLine)
{
    try {
        ReadNameList(GetParam().text);
        // Reached only when ReadNameList returned normally; an exception of another type escapes
        // the try and fails the test through gtest.
        ADD_FAILURE() << "the list was taken";
    } catch (const ENameListError& error) {
        // The whole message must match, line number included.
        EXPECT_EQ(error.what(), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lists, BadNameListTest,
    testing::Values(
        BadListCase{"NoTab", "Наташа\tж\nПавел м\n", "line 2: no tab between the name and the gender"},
        BadListCase{"NoName", "\tж\n", "line 1: no name before the tab"},
        BadListCase{"OtherGender", "Наташа\tf\n", "line 1: the gender is to be \"м\", \"ж\" or \"?\""},
        BadListCase{"CountNotANumber", "Наташа\tж\tмного\n", "line 1: the count after the gender is to be a number"},
        BadListCase{"MoreFields", "Наташа\tж\t3\tещё\n", "line 1: the count after the gender is to be a number"},
        BadListCase{"NotUtf8", "\xcd\xe0\xf2\xe0\xf8\xe0\tж\n", "line 1: the name is not valid UTF-8"},
        BadListCase{"ControlCharacter", "Ната\x1bша\tж\n", "line 1: the name holds a control character"},
        BadListCase{"LetterWindows1251Lacks", "Zoë\tж\n", "line 1: the name \"Zoë\" has a letter that Windows-1251 lacks"},
        BadListCase{"GivenTwice", "Наташа\tж\n\nнаташа\tм\n", "line 3: the name \"наташа\" is given on line 1 already"},
        BadListCase{"LongName", std::string(121, 'a') + "\tж\n", "line 1: the name is longer than 120 bytes"},
        BadListCase{"TooManyLines", std::string(20001, '\n'), "the list has more than 20000 lines"},
        BadListCase{"TooLarge", std::string((1 << 20) + 1, ' '), "the list is larger than 1048576 bytes"}),
    CaseName<BadListCase>);

} // namespace
} // namespace sermora
