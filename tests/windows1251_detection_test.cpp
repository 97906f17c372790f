// The encoding detection that the window runs by default takes every Windows-1251 text of the
// project for Windows-1251, so that the window's default run on such a text writes what it wrote
// before it knew other encodings. The texts are the examples, the test books, the fuzz corpus
// texts and the benchmarks' made-up prose, the shortest of each included.

#include "RussianText.h"
#include "document/EncodingDetection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using sermora::DetectEncoding;
using sermora::TextEncoding;

const fs::path kRoot = fs::path(SERMORA_TEST_DATA).parent_path().parent_path();

std::string ReadBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The bytes after `names` names, each a length byte and that many bytes, as the fuzz targets
// take their voice names from the front of an input.
std::string AfterNames(std::string input, int names)
{
    std::size_t at = 0;
    for (int i = 0; i < names && at < input.size(); ++i)
        at += 1 + static_cast<unsigned char>(input[at]);
    return input.substr(std::min(at, input.size()));
}

struct Text {
    std::string name;
    std::string bytes;
};

void PrintTo(const Text& text, std::ostream* os)
{
    *os << text.name;
}

// How a corpus file holds its text: from its first byte, after the two voice names, or after a
// control byte and the two names.
enum class Layout { Whole, AfterNames, AfterControlAndNames };

std::string TextOf(const fs::path& file, Layout layout)
{
    const std::string bytes = ReadBytes(file);
    switch (layout) {
    case Layout::Whole:
        return bytes;
    case Layout::AfterNames:
        return AfterNames(bytes, 2);
    case Layout::AfterControlAndNames:
        return AfterNames(bytes.substr(1), 2);
    }
    return bytes;
}

// Every Windows-1251 text of the project's own; a test failing to find a named file fails the
// row, so that a renamed file is noticed.
std::vector<Text> Windows1251Texts()
{
    std::vector<Text> texts;
    const auto add = [&](const std::string& relative, Layout layout) {
        texts.push_back({relative, TextOf(kRoot / relative, layout)});
    };
    add("examples/evening.txt", Layout::Whole);
    for (const auto& entry : fs::directory_iterator(kRoot / "tests/data"))
        add("tests/data/" + entry.path().filename().string(), Layout::Whole);
    for (const char* name : {"book_lines", "dashes_after_punctuation", "dialogue_seen_scope", "empty_lines",
                             "last_line_decides", "names_with_markup", "no_word_characters", "percent_in_text",
                             "second_run", "tab_indent", "worked_example"})
        add(std::string("fuzz/corpus/dialogue_fuzz/") + name, Layout::AfterNames);
    add("fuzz/corpus/speakable_fuzz/windows1251_dialogue", Layout::AfterControlAndNames);
    for (const char* name : {"book_quotes", "crlf_dialogue", "lf_cr_mixed", "novel_sample", "nul_in_line",
                             "percent_signs", "tabs_and_1a", "tagged_once"})
        add(std::string("fuzz/corpus/text_file_fuzz/") + name, Layout::Whole);
    for (std::size_t bytes : {std::size_t{1}, std::size_t{200}, std::size_t{64 * 1024}})
        texts.push_back({"bench RussianText of " + std::to_string(bytes) + " bytes",
                         sermora::bench::RussianText().Generate(bytes)});
    return texts;
}

class Windows1251Detection : public testing::TestWithParam<Text> {};

TEST_P(Windows1251Detection, PicksWindows1251)
{
    ASSERT_FALSE(GetParam().bytes.empty()) << "no such text";
    const sermora::DetectedEncoding detected = DetectEncoding(GetParam().bytes);
    EXPECT_EQ(detected.encoding, TextEncoding::Windows1251) << detected.reason;
}

INSTANTIATE_TEST_SUITE_P(ProjectTexts, Windows1251Detection, testing::ValuesIn(Windows1251Texts()),
                         [](const auto& row) {
                             std::string name = row.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace
