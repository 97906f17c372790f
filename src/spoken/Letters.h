#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sermora {

// A character of UTF-8 text and its length in bytes; a malformed byte reads as U+FFFD, one byte
// long, so hostile text never stops the walk.
struct TextChar {
    char32_t code;
    std::size_t length;
};
TextChar TextCharAt(std::string_view utf8, std::size_t at);

bool IsCyrillicLetter(char32_t c);
bool IsLatinLetter(char32_t c);
bool IsStressMark(char32_t c); // the combining acute and grave accents that mark a stressed vowel
bool IsSpaceChar(char32_t c);
bool IsCapital(char32_t c);
char32_t LowerOf(char32_t c);
char32_t UpperOf(char32_t c);

// Appends `c` to `out` as UTF-8.
void AppendUtf8Char(char32_t c, std::string& out);

// `utf8` in small letters, or with its first letter a capital.
std::string Lowered(std::string_view utf8);
std::string Capitalized(std::string_view utf8);

} // namespace sermora
