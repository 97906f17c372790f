#pragma once

#include <cstdint>
#include <string>

namespace sermora {

enum class GrammarCase : unsigned char { Nominative, Genitive, Dative, Accusative, Instrumental, Prepositional };

// The gender of the noun a number word agrees with, or the plural.
enum class Gender : unsigned char { Masculine, Feminine, Neuter, Plural };

// The largest number the words are made for.
inline constexpr std::uint64_t kMaxNumberWords = 999'999'999;

// A number as a cardinal in words, every part in `grammarCase` ("двадцати пяти"), the accusative
// that of a thing; "one" and "two" agree with `gender`. A thousand alone is "тысяча".
std::string CardinalWords(std::uint64_t number, GrammarCase grammarCase, Gender gender = Gender::Masculine);

// A number as an ordinal in words: the last part agrees with the noun, the parts before it are
// cardinals ("тысяча восемьсот двенадцатом"); the accusative is that of a thing.
std::string OrdinalWords(std::uint64_t number, GrammarCase grammarCase, Gender gender);

} // namespace sermora
