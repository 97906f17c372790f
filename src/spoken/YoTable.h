#pragma once

#include <cstddef>

namespace sermora {

// The words safely written with ё, made at build time from the dictionary of the eyo-kernel
// package, in one string: each word in small letters, one byte a letter (а to я as '@' to '_',
// ё as '`'), then one byte that tells which spellings take the ё: ' ' a word with a small first
// letter or a capital, '!' with a small one only, '"' with a capital only (a name). The words
// are in the order of their spellings with е for ё.
extern const char kYoWords[];
extern const std::size_t kYoWordsSize;

inline constexpr char kYoLetterBase = '@';
inline constexpr char kYoLetter = '`';
inline constexpr char kYoInBoth = ' ';
inline constexpr char kYoInSmall = '!';
inline constexpr char kYoInCapital = '"';

} // namespace sermora
