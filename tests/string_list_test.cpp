// The string list: order, replacement in place, growth, and index errors.

#include "document/Errors.h"
#include "document/TStringList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace sermora {
namespace {

using Lines = std::vector<std::string>;

Lines LinesOf(const TStringList& list)
{
    Lines lines;
    for (TStringList::Index i = 0; i < list.Count(); ++i)
        lines.push_back(list.Get(i));
    return lines;
}

TStringList ListOf(const Lines& lines)
{
    TStringList list;
    for (const std::string& line : lines)
        list.Add(line);
    return list;
}

TEST(TStringList, KeepsLinesInOrderWithRepeatsAndEmptyLines)
{
    TStringList list;
    EXPECT_EQ(list.Count(), 0);
    for (const char* line : {"b", "", "a", "b"})
        list.Add(line);
    EXPECT_EQ(LinesOf(list), (Lines{"b", "", "a", "b"}));
    list.Add(std::string("x\0y", 3));
    EXPECT_EQ(list.Get(4), std::string("x\0y", 3));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

struct ReplaceCase {
    const char* name;
    // The text to put in place of line 1, taken from the list itself where that is the point.
    std::function<std::string_view(const TStringList&)> text;
    std::string expected;
};

void PrintTo(const ReplaceCase& c, std::ostream* os) { *os << c.name; }

class Replace : public testing::TestWithParam<ReplaceCase> {};

TEST_P(Replace, ChangesOneLineAndKeepsTheOthers)
{
    TStringList list = ListOf({"first", "second line", "third"});
    list.Replace(1, GetParam().text(list));
    EXPECT_EQ(LinesOf(list), (Lines{"first", GetParam().expected, "third"}));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Replace,
    testing::Values(
        ReplaceCase{"Shorter", [](const TStringList&) { return "abc"; }, "abc"},
        ReplaceCase{"SameLength", [](const TStringList&) { return "SECOND LINE"; }, "SECOND LINE"},
        ReplaceCase{"Longer", [](const TStringList&) { return "a much longer second line"; },
                    "a much longer second line"},
        ReplaceCase{"Empty", [](const TStringList&) { return ""; }, ""},
        ReplaceCase{"ItsOwnTail", [](const TStringList& l) { return l[1].substr(7); }, "line"},
        ReplaceCase{"ItsOwnMiddle", [](const TStringList& l) { return l[1].substr(2, 6); },
                    "cond l"},
        ReplaceCase{"ItsOwnText", [](const TStringList& l) { return l[1]; }, "second line"},
        ReplaceCase{"ShorterOtherLine", [](const TStringList& l) { return l[0]; }, "first"},
        ReplaceCase{"LongerOtherLineTwice",
                    [](const TStringList& l) {
                        static std::string twice;
                        twice = std::string(l[0]) + std::string(l[0]) + std::string(l[2]);
                        return std::string_view(twice);
                    },
                    "firstfirstthird"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TStringList, ReplaceByLongerViewOfAnotherLineCopiesIt)
{
    TStringList list = ListOf({"a", std::string(100000, 'y')});
    list.Replace(0, list[1]);
    EXPECT_EQ(list.Get(0), std::string(100000, 'y'));
    EXPECT_EQ(list.Get(1), std::string(100000, 'y'));
}

// A rewrite reads the old line while it writes the new one, so the two must not share bytes,
// whichever is longer, and a compaction after it must keep what was written.
TEST(TStringList, RewriteReadsTheOldLineWhileWritingTheNew)
{
    TStringList list = ListOf({"first", "abc", "third"});
    const auto doubled = [](std::string_view old, char* space) {
        for (std::size_t k = 0; k < old.size(); ++k)
            space[2 * k] = space[2 * k + 1] = old[k];
    };
    list.Rewrite(1, 6, doubled);
    EXPECT_EQ(LinesOf(list), (Lines{"first", "aabbcc", "third"}));
    list.Rewrite(1, 2, [](std::string_view old, char* space) { std::memcpy(space, &old[4], 2); });
    EXPECT_EQ(LinesOf(list), (Lines{"first", "cc", "third"}));

    // Enough rewrites of a long line to leave more stale bytes than live ones, which compacts.
    const auto copied = [](std::string_view old, char* space) { std::memcpy(space, old.data(), old.size()); };
    list.Replace(1, std::string(300000, 'x'));
    for (int round = 0; round < 8; ++round)
        list.Rewrite(1, 300000, copied);
    EXPECT_EQ(LinesOf(list), (Lines{"first", std::string(300000, 'x'), "third"}));
}

TEST(TStringList, RewriteThatThrowsKeepsTheLine)
{
    TStringList list = ListOf({"first", "second"});
    EXPECT_THROW(list.Rewrite(1, 10, [](std::string_view, char*) { throw std::runtime_error("stop"); }),
                 std::runtime_error);
    EXPECT_EQ(LinesOf(list), (Lines{"first", "second"}));
    EXPECT_THROW(list.Rewrite(2, 1, [](std::string_view, char*) {}), EStringListError);
}

TEST(TStringList, GrowsOverManyBlocksAndLongLines)
{
    TStringList list;
    Lines expected;
    for (int i = 0; i < 20000; ++i) {
        // Now and then a line longer than a shared block holds.
        std::string line = i % 997 == 0 ? std::string(300000, static_cast<char>('a' + i % 26))
                                        : "line " + std::to_string(i);
        list.Add(line);
        expected.push_back(std::move(line));
    }
    EXPECT_EQ(LinesOf(list), expected);
}

// Replacing lines by longer ones leaves their old space behind until the list compacts itself;
// every line must survive that.
TEST(TStringList, CompactionKeepsEveryLine)
{
    TStringList list;
    Lines expected(200);
    for (auto& line : expected)
        list.Add(line);
    for (int round = 1; round <= 12; ++round) {
        for (std::size_t i = 0; i < expected.size(); ++i) {
            if (i % 7 == 0) {
                expected[i].clear(); // empty lines have no bytes to move
            } else {
                expected[i] = std::string(static_cast<std::size_t>(round) * 1000 + i,
                                          static_cast<char>('A' + (i + round) % 26));
            }
            list.Replace(static_cast<TStringList::Index>(i), expected[i]);
        }
        ASSERT_EQ(LinesOf(list), expected) << "after round " << round;
    }
    // A view into the list taken after compaction still reads as the line.
    list.Replace(1, list[2]);
    EXPECT_EQ(list.Get(1), expected[2]);
}

TEST(TStringList, AddStringsAppendsAnotherListOrItself)
{
    TStringList list = ListOf({"a", "b"});
    const TStringList other = ListOf({"c", ""});
    list.AddStrings(other);
    EXPECT_EQ(LinesOf(list), (Lines{"a", "b", "c", ""}));
    list.AddStrings(list);
    EXPECT_EQ(LinesOf(list), (Lines{"a", "b", "c", "", "a", "b", "c", ""}));
    EXPECT_EQ(LinesOf(other), (Lines{"c", ""}));
}

TEST(TStringList, CopiesAreIndependent)
{
    TStringList original = ListOf({"one", "two"});
    TStringList copy = original;
    copy.Replace(0, "ONE");
    TStringList assigned;
    assigned = original;
    original.Replace(1, "TWO");
    EXPECT_EQ(LinesOf(copy), (Lines{"ONE", "two"}));
    EXPECT_EQ(LinesOf(assigned), (Lines{"one", "two"}));
    EXPECT_EQ(LinesOf(original), (Lines{"one", "TWO"}));
}

TEST(TStringList, HoldTakesOverTheBuffer)
{
    TStringList list = ListOf({"old"});
    auto text = std::make_unique<char[]>(8);
    std::memcpy(text.get(), "ab\r\ncd", 6);
    const char* bytes = text.get();
    list.Hold(std::move(text), 6);
    EXPECT_EQ(list.Count(), 0);
    for (const std::string_view line : {std::string_view(bytes, 2), std::string_view(bytes + 4, 2), std::string_view(bytes + 6, 0)})
        list.AddHeld(line);
    EXPECT_EQ(LinesOf(list), (Lines{"ab", "cd", ""}));
    EXPECT_EQ(list[1].data(), bytes + 4) << "the line is not copied";
    list.Replace(0, "x");
    list.Add("e");
    EXPECT_EQ(LinesOf(list), (Lines{"x", "cd", "", "e"}));
}

// Lines of 64 KiB and more keep their length apart from the line's own word; each change must
// keep it right, whether a line grows into such a length, shrinks out of it or moves.
TEST(TStringList, KeepsTheLengthsOfLongLines)
{
    constexpr std::size_t kLong = 65535; // the first length kept apart
    const std::string longLine(kLong, 'L');
    TStringList list = ListOf({"a", longLine, "c"});
    EXPECT_EQ(list.Get(1), longLine);
    list.Replace(1, list[1].substr(0, kLong - 1));
    EXPECT_EQ(list[1].size(), kLong - 1);
    list.Replace(1, longLine);
    EXPECT_EQ(list[1].size(), kLong);
    list.Replace(1, "short");
    list.Replace(2, longLine);
    EXPECT_EQ(LinesOf(list), (Lines{"a", "short", longLine}));
    // Long lines replaced again and again leave more stale bytes than live ones: the list
    // compacts itself, and the lengths move with the lines.
    for (int round = 0; round < 40; ++round)
        list.Replace(0, std::string(kLong + static_cast<std::size_t>(round), 'x'));
    EXPECT_EQ(LinesOf(list), (Lines{std::string(kLong + 39, 'x'), "short", longLine}));
    EXPECT_EQ(TStringList(list)[2].size(), kLong);
}

struct IndexCase {
    const char* name;
    std::function<void(TStringList&)> action;
    std::string message;
};

void PrintTo(const IndexCase& c, std::ostream* os) { *os << c.name; }

class IndexOutOfBounds : public testing::TestWithParam<IndexCase> {};

TEST_P(IndexOutOfBounds, RaisesStringListErrorAndKeepsTheList)
{
    TStringList list = ListOf({"a", "b"});
    try {
        GetParam().action(list);
        ADD_FAILURE() << "no failure";
    } catch (const EStringListError& error) {
        EXPECT_EQ(error.what(), GetParam().message);
    }
    EXPECT_EQ(LinesOf(list), (Lines{"a", "b"}));
}

INSTANTIATE_TEST_SUITE_P(
    Operations, IndexOutOfBounds,
    testing::Values(
        IndexCase{"GetAtCount", [](TStringList& l) { l.Get(2); }, "List index out of bounds (2)"},
        IndexCase{"GetNegative", [](TStringList& l) { l.Get(-1); },
                  "List index out of bounds (-1)"},
        IndexCase{"ViewFarAway", [](TStringList& l) { (void)l[1000000]; },
                  "List index out of bounds (1000000)"},
        IndexCase{"ReplaceAtCount", [](TStringList& l) { l.Replace(2, "x"); },
                  "List index out of bounds (2)"},
        IndexCase{"ReplaceNegative", [](TStringList& l) { l.Replace(-3, "x"); },
                  "List index out of bounds (-3)"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sermora
