#pragma once

// The small tests on bytes that the book mode is made of, shared by its line and quotation rules.

#include "dialogue/CharClasses.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace sermora {

inline constexpr char kEnDash = '\x96';
inline constexpr char kEllipsis = '\x85';

// What may stand between punctuation, a dash and the next word: the space and the no-break space.
inline constexpr CharClass BookBlanks = CharClass::Of({{0x20, 0x20}, {0xA0, 0xA0}});

// What a dialogue line's opening dash may be indented with: the blanks and the tab.
inline constexpr CharClass IndentChars = CharClass::Of({{0x09, 0x09}, {0x20, 0x20}, {0xA0, 0xA0}});

// What rows that separate the parts of a book are drawn with: blanks, the tab, dashes, hyphens,
// stars, underscores, equals signs, tildes and number signs.
inline constexpr CharClass SeparatorChars = CharClass::Of(
    {{0x09, 0x09}, {0x20, 0x20}, {0x23, 0x23}, {0x2A, 0x2A}, {0x2D, 0x2D}, {0x3D, 0x3D}, {0x5F, 0x5F}, {0x7E, 0x7E},
     {0x96, 0x97}, {0xA0, 0xA0}});

// The lowercase Latin and Cyrillic letters, ё included: how an author remark after a dash begins.
inline constexpr CharClass LowercaseLetters = CharClass::Of({{0x61, 0x7A}, {0xB8, 0xB8}, {0xE0, 0xFF}});

inline bool IsIn(const CharClass& charClass, char c)
{
    return charClass.Contains(static_cast<unsigned char>(c));
}

// ! , . : ? and the ellipsis character: what a character's words or an author remark end with
// before the dash that changes the voice.
inline bool IsRemarkPunctuation(char c)
{
    return IsIn(ClauseEndChars, c) || c == kEllipsis;
}

// The length of the dash that begins at `at`: 1 for an em dash, an en dash or a hyphen, 2 for a
// double hyphen, 0 when no dash begins there.
inline std::size_t DashLengthAt(std::string_view line, std::size_t at)
{
    if (at >= line.size())
        return 0;
    if (line[at] == kEmDash || line[at] == kEnDash)
        return 1;
    if (line[at] != '-')
        return 0;
    return at + 1 < line.size() && line[at + 1] == '-' ? 2 : 1;
}

// What may stand between a speaker's punctuation and the remark dash without hiding it: blanks,
// footnote stars and closing quotation marks (» ” “ and the straight double quote).
inline constexpr CharClass NoteMarks =
    CharClass::Of({{0x20, 0x20}, {0x22, 0x22}, {0x2A, 0x2A}, {0x93, 0x94}, {0xA0, 0xA0}, {0xBB, 0xBB}});

// How far back a bracketed footnote number or translation is looked for; keeps the search linear.
inline constexpr std::size_t kLongestBracketNote = 160;

// The punctuation that ends the text before `at`, maybe behind note marks and bracketed notes:
// "Oui! —", "Oui![12] —", "«Прелестно!»* —", "Oui [Да, конечно.] —" (the note's own punctuation
// counts); 0 when none does. Nothing before `from` is looked at.
inline char PunctuationBefore(std::string_view line, std::size_t at, std::size_t from)
{
    std::size_t before = at;
    while (before > from) {
        const char c = line[before - 1];
        if (IsRemarkPunctuation(c))
            return c;
        if (IsIn(NoteMarks, c)) {
            --before;
            continue;
        }
        if (c != ']')
            return 0;
        const std::size_t limit = before - from > kLongestBracketNote ? before - kLongestBracketNote : from;
        const std::size_t found = line.substr(limit, before - 1 - limit).rfind('[');
        if (found == std::string_view::npos)
            return 0;
        const std::size_t open = limit + found;
        if (open + 1 < before - 1 && IsRemarkPunctuation(line[before - 2]))
            return line[before - 2];
        before = open;
    }
    return 0;
}

// Whether a punctuation mark ends a sentence: . ! ? or the ellipsis character.
inline bool EndsSentence(char punctuation)
{
    return punctuation == '.' || punctuation == '!' || punctuation == '?' || punctuation == kEllipsis;
}

// Whether the dash of `length` bytes at `at` may change the voice: a blank follows it, and
// punctuation stands before it, maybe with blanks and footnote marks between (PunctuationBefore);
// nothing before `from` is looked at.
inline bool IsSwitchDash(std::string_view line, std::size_t at, std::size_t length, std::size_t from)
{
    const std::size_t after = at + length;
    return after < line.size() && IsIn(BookBlanks, line[after]) && PunctuationBefore(line, at, from) != 0;
}

// The uppercase Latin and Cyrillic letters, Ё included.
inline constexpr CharClass UppercaseLetters = CharClass::Of({{0x41, 0x5A}, {0xA8, 0xA8}, {0xC0, 0xDF}});

inline bool IsLetter(char c)
{
    return IsIn(LowercaseLetters, c) || IsIn(UppercaseLetters, c);
}

// The lowercase of a Windows-1251 letter; any other byte as it is.
inline char Lowercase(char c)
{
    const auto b = static_cast<unsigned char>(c);
    if (b == 0xA8)
        return '\xB8';
    return IsIn(UppercaseLetters, c) ? static_cast<char>(b + 0x20) : c;
}

// Whether a word goes on at `at`: a letter, or a hyphen between letters ("по-французски").
inline bool WordGoesOn(std::string_view line, std::size_t at)
{
    return at < line.size() &&
           (IsLetter(line[at]) || (line[at] == '-' && at + 1 < line.size() && IsLetter(line[at + 1])));
}

// A word of a line as the word lists are looked up with: where it stands, whether it opens with
// a capital, and its letters in lowercase (none when it is longer than any word looked up).
struct LineWord {
    static constexpr std::size_t kLongest = 40;

    std::size_t at = 0;
    std::size_t size = 0;
    bool capital = false;
    // Left as it is but for the letters written: a stretch reads many words, most of them short.
    std::array<char, kLongest> lowercase;

    std::string_view Lowercase() const { return {lowercase.data(), size <= kLongest ? size : 0}; }
    std::size_t End() const { return at + size; }
};

// The word that begins at `at`, which must be a letter.
inline LineWord WordAt(std::string_view line, std::size_t at)
{
    LineWord word;
    word.at = at;
    word.capital = IsIn(UppercaseLetters, line[at]);
    for (; WordGoesOn(line, at); ++at) {
        if (word.size < LineWord::kLongest)
            word.lowercase[word.size] = Lowercase(line[at]);
        ++word.size;
    }
    return word;
}

// Where the first byte of `charClass` stands in the line from `from` on, before `to` (the line's
// end when it is past it); npos when none does. The rules look for a few marks in every line of a
// book: eight bytes are looked up at a time, with one branch for them all.
inline std::size_t FindIn(const CharClass& charClass, std::string_view line, std::size_t from,
                          std::size_t to = std::string_view::npos)
{
    const std::size_t end = to < line.size() ? to : line.size();
    std::size_t at = from;
    for (; at + 8 <= end; at += 8) {
        bool any = false;
        for (std::size_t i = 0; i < 8; ++i)
            any |= IsIn(charClass, line[at + i]);
        if (any)
            break;
    }
    for (; at < end; ++at)
        if (IsIn(charClass, line[at]))
            return at;
    return std::string_view::npos;
}

// The marks that open a quotation: « „ “ and the straight double quote.
inline constexpr CharClass QuoteOpeners = CharClass::Of({{0x22, 0x22}, {0x84, 0x84}, {0x93, 0x93}, {0xAB, 0xAB}});

// The bytes a dash begins with: the em dash, the en dash and the hyphen.
inline constexpr CharClass DashStarts = CharClass::Of({{0x2D, 0x2D}, {0x96, 0x97}});

// Where the line's first byte other than a blank or a tab stands; the line's length when it has none.
inline std::size_t FirstNonBlank(std::string_view line)
{
    std::size_t at = 0;
    while (at < line.size() && IsIn(IndentChars, line[at]))
        ++at;
    return at;
}

// Where the line's text ends: its length without the trailing blanks and tabs.
inline std::size_t TextEnd(std::string_view line)
{
    std::size_t end = line.size();
    while (end > 0 && IsIn(IndentChars, line[end - 1]))
        --end;
    return end;
}

// Where the line's first letter or digit stands; the line's length when it has none.
inline std::size_t FirstLetterOrDigit(std::string_view line)
{
    std::size_t at = 0;
    while (at < line.size() && !IsLetter(line[at]) && !(line[at] >= '0' && line[at] <= '9'))
        ++at;
    return at;
}

// Whether a lowercase letter comes at `at` once the blanks there are passed.
inline bool LowercaseFollows(std::string_view line, std::size_t at)
{
    while (at < line.size() && IsIn(BookBlanks, line[at]))
        ++at;
    return at < line.size() && IsIn(LowercaseLetters, line[at]);
}

} // namespace sermora
