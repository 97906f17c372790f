// Makes the table of YoTable.h from the dictionary of the eyo-kernel package: lines such as
// "чёрн(ая|ого|ое)" (a stem and its endings), "Артём" (a name, with its capital), "_киёв" (only
// with a small letter) and "# comments". The dictionary comes from outside: a line it cannot
// read stops the build.
//
//   make_yo_table safe.txt YoTable.cpp

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kMaxLineBytes = 4096;
constexpr std::size_t kMaxLines = 200000;
constexpr std::size_t kMaxWordLetters = 30;

// How the table of YoTable.h writes a word's letters and the spellings it takes.
constexpr char kLetterBase = '@';
constexpr char kYo = '`';
constexpr char kInBoth = ' ';
constexpr char kInSmall = '!';
constexpr char kInCapital = '"';

struct Failure {
    std::string message;
};

// The letters of a word, а to я and ё in small letters as 0xE0 to 0xFF and 0xB8 (Windows-1251),
// and whether it began with a capital. Fails for anything but Russian letters.
std::string Letters(const std::string& utf8, bool& capital)
{
    std::string letters;
    capital = false;
    for (std::size_t at = 0; at < utf8.size(); at += 2) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        if (at + 1 >= utf8.size() || (lead != 0xD0 && lead != 0xD1))
            throw Failure{"not a Russian word: \"" + utf8 + "\""};
        const unsigned code = ((lead & 0x1F) << 6) | (static_cast<unsigned char>(utf8[at + 1]) & 0x3F);
        unsigned small = code;
        if (code >= 0x410 && code <= 0x42F)
            small = code + 0x20;
        else if (code == 0x401)
            small = 0x451;
        if (small != code && at == 0)
            capital = true;
        if (small >= 0x430 && small <= 0x44F)
            letters += static_cast<char>(small - 0x430 + 0xE0);
        else if (small == 0x451)
            letters += '\xB8';
        else
            throw Failure{"not a Russian word: \"" + utf8 + "\""};
    }
    return letters;
}

// A word as the table keeps it: its letters with ё, and the spellings that take them.
struct Word {
    std::string letters;
    bool small = false;
    bool capital = false;
};

// Keyed by the letters with е for ё, so that the table is in the order the words are looked up in.
using WordMap = std::map<std::string, Word>;

void AddWord(WordMap& words, const std::string& utf8, bool smallOnly)
{
    bool capital = false;
    const std::string letters = Letters(utf8, capital);
    if (letters.empty())
        throw Failure{"an empty word"};
    if (letters.size() > kMaxWordLetters)
        throw Failure{"a word of more than 30 letters"};
    std::string key = letters;
    std::replace(key.begin(), key.end(), '\xB8', '\xE5');
    if (key == letters)
        throw Failure{"a word without ё: \"" + utf8 + "\""};
    Word& word = words[key];
    if (!word.letters.empty() && word.letters != letters)
        return; // two spellings for one word: the first stands
    word.letters = letters;
    word.capital = word.capital || capital || !smallOnly;
    word.small = word.small || !capital;
}

void AddLine(WordMap& words, std::string line)
{
    line = line.substr(0, line.find('#'));
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t'))
        line.pop_back();
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.erase(0, 1);
    if (line.empty())
        return;
    const bool smallOnly = line.front() == '_';
    if (smallOnly)
        line.erase(0, 1);
    const std::size_t open = line.find('(');
    if (open == std::string::npos) {
        AddWord(words, line, smallOnly);
        return;
    }
    if (line.back() != ')' || line.find('(', open + 1) != std::string::npos)
        throw Failure{"endings not in one pair of brackets"};
    const std::string stem = line.substr(0, open);
    std::stringstream endings(line.substr(open + 1, line.size() - open - 2));
    std::string ending;
    bool any = false;
    while (std::getline(endings, ending, '|')) {
        AddWord(words, stem + ending, smallOnly);
        any = true;
    }
    if (!any || line[line.size() - 2] == '|')
        AddWord(words, stem, smallOnly); // "(|а|е)": the stem alone is a word too
}

char TableByte(char letter)
{
    if (letter == '\xB8')
        return kYo;
    const char byte = static_cast<char>(kLetterBase + (static_cast<unsigned char>(letter) - 0xE0));
    return byte;
}

void WriteTable(const WordMap& words, std::ostream& out)
{
    out << "// Made by make_yo_table from the dictionary of the eyo-kernel package (MIT licence).\n"
           "#include \"spoken/YoTable.h\"\n\nnamespace sermora {\n\nconst char kYoWords[] =\n    \"";
    std::size_t size = 0;
    std::size_t column = 0;
    for (const auto& [key, word] : words) {
        std::string entry;
        for (const char letter : word.letters)
            entry += TableByte(letter);
        entry += word.small && word.capital ? kInBoth : word.small ? kInSmall : kInCapital;
        size += entry.size();
        for (const char c : entry) {
            if (c == '\\' || c == '"')
                out << '\\';
            out << c;
        }
        column += entry.size();
        if (column > 100) {
            out << "\"\n    \"";
            column = 0;
        }
    }
    out << "\";\n\nconst std::size_t kYoWordsSize = " << size << ";\n\n} // namespace sermora\n";
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::cerr << "Usage: make_yo_table DICTIONARY OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "make_yo_table: cannot open " << argv[1] << "\n";
        return 1;
    }
    WordMap words;
    std::string line;
    std::size_t number = 0;
    try {
        while (std::getline(in, line)) {
            if (++number > kMaxLines)
                throw Failure{"more lines than a dictionary has"};
            if (line.size() > kMaxLineBytes)
                throw Failure{"a line too long"};
            AddLine(words, line);
        }
    } catch (const Failure& failure) {
        std::cerr << argv[1] << ":" << number << ": " << failure.message << "\n";
        return 1;
    }
    if (in.bad() || words.empty()) {
        std::cerr << "make_yo_table: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    WriteTable(words, out);
    out.close();
    if (!out) {
        std::cerr << "make_yo_table: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
