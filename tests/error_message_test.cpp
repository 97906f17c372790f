// The text a failure is shown with, and system texts as messages quote them.

#include "document/ErrorMessage.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace sermora {
namespace {

// One row of a table: name becomes the test's suffix and is all PrintTo shows; input goes in and
// expected must come out.
struct TextCase {
    const char* name;
    std::string input;
    std::string expected;
};

// gtest finds this by argument-dependent lookup and prints only the row's name when a case fails,
// instead of dumping the struct's bytes.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class ErrorBoxTextCase : public testing::TestWithParam<TextCase> {};

TEST_P(ErrorBoxTextCase, AddsAFullStopAfterCodesAboveIt)
{
    EXPECT_EQ(ErrorBoxText(GetParam().input), GetParam().expected);
}

// The rows put the line at '.': a text whose last byte is above it gets a full stop. So '/' (one
// above) gets one, while '-' (one below), '!', '"', ')' and a space do not; '?', ':' and digits
// are above it too. Bytes that are not UTF-8 count by value like the rest, and an empty text stays
// empty.
INSTANTIATE_TEST_SUITE_P(
    Messages, ErrorBoxTextCase,
    testing::Values(TextCase{"Letters", "abc", "abc."},
                    TextCase{"FullStop", "abc.", "abc."},
                    TextCase{"ClosingParenthesis", "abc)", "abc)"},
                    TextCase{"QuestionMark", "abc?", "abc?."},
                    TextCase{"Digit", "List index out of bounds (5", "List index out of bounds (5."},
                    TextCase{"Colon", "abc:", "abc:."},
                    TextCase{"Slash", "abc/", "abc/."},
                    TextCase{"ExclamationMark", "abc!", "abc!"},
                    TextCase{"Quote", "file \"a\"", "file \"a\""},
                    TextCase{"Space", "abc ", "abc "},
                    TextCase{"Hyphen", "abc-", "abc-"},
                    TextCase{"Empty", "", ""},
                    TextCase{"CyrillicLetterUtf8", "Ошибка", "Ошибка."},
                    TextCase{"CyrillicLetterWindows1251", "\xCE\xF8\xE8\xE1\xEA\xE0",
                             "\xCE\xF8\xE8\xE1\xEA\xE0."}),
    [](const auto& info) { return std::string(info.param.name); });

class TrimSystemTextCase : public testing::TestWithParam<TextCase> {};

TEST_P(TrimSystemTextCase, RemovesTrailingBlanksControlsAndFullStops)
{
    EXPECT_EQ(TrimSystemText(GetParam().input), GetParam().expected);
}

// Blanks, controls and full stops go only from the end, in any mix ("Busy . .\t \n" ends as
// "Busy"). A line break inside becomes one space, other controls inside are dropped with no space,
// and full stops inside stay. The control row splits its literal because a \x escape takes every
// hex digit after it, so "\x01b" would be one byte.
INSTANTIATE_TEST_SUITE_P(
    SystemTexts, TrimSystemTextCase,
    testing::Values(TextCase{"Plain", "No such file or directory", "No such file or directory"},
                    TextCase{"FullStopAndLineBreak", "Access is denied.\r\n", "Access is denied"},
                    TextCase{"MixedTail", "Busy . .\t \n", "Busy"},
                    TextCase{"TrailingSpaces", "Text   ", "Text"},
                    TextCase{"SeveralLines", "line one\nline two\n", "line one line two"},
                    TextCase{"ControlInside", "a\x01" "b\x7F" "c", "abc"},
                    TextCase{"InnerFullStopsStay", "v1.2 failed. Retry.", "v1.2 failed. Retry"},
                    TextCase{"OnlyFullStops", "...", ""},
                    TextCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

class EscapedTextCase : public testing::TestWithParam<TextCase> {};

TEST_P(EscapedTextCase, WritesControlsAndBytesThatAreNoUtf8AsEscapes)
{
    EXPECT_EQ(EscapedText(GetParam().input), GetParam().expected);
}

// Escapes are \xHH in capitals. Well-formed UTF-8 stays, except a C1 control, whose bytes are
// escaped. A surrogate's encoding and a character cut short are escaped byte by byte, and the next
// character is read afresh. A backslash is doubled so a literal "\x41" cannot pass for an escape.
// NulAndDel is built with a length because a literal's \0 would end a plain const char* string.
INSTANTIATE_TEST_SUITE_P(
    ServiceTexts, EscapedTextCase,
    testing::Values(TextCase{"Plain", "OK VOICE LIST SENT", "OK VOICE LIST SENT"},
                    TextCase{"Utf8StaysAsItIs", "Голос № 5 😀", "Голос № 5 😀"},
                    TextCase{"TerminalEscape", "\x1B]0;owned\x07", "\\x1B]0;owned\\x07"},
                    TextCase{"NulAndDel", std::string("a\0b\x7F", 4), "a\\x00b\\x7F"},
                    TextCase{"C1ControlByItsBytes", "Csi\xC2\x9B" "31m", "Csi\\xC2\\x9B31m"},
                    TextCase{"LineBreaksAndTabs", "a\tb\r\nQUIT", "a\\x09b\\x0D\\x0AQUIT"},
                    TextCase{"Windows1251Bytes", "\xCE\xF8\xE8", "\\xCE\\xF8\\xE8"},
                    // A character cut short is its bytes, and the character after it is itself.
                    TextCase{"TruncatedCharacter", "\xD0\x90\xE2\x80Я", "А\\xE2\\x80Я"},
                    TextCase{"Surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
                    TextCase{"Backslash", "C:\\x41", "C:\\\\x41"},
                    TextCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sermora
