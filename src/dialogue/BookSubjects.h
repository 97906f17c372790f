#pragma once

#include "dialogue/Gender.h"

#include <optional>
#include <string_view>

namespace sermora {

// A word that may be the subject of a remark's verb, and the persons it stands for (Persons).
struct Subject {
    unsigned persons;
    // A capitalised word at the start of a sentence, taken for a name only because it is no word
    // of a closed class: "— Фенечка засмеялась", but also "— Жаль стало".
    bool guessed = false;
};

// Whether a Windows-1251 word, given in lowercase, may be the subject of a remark's verb, and for
// whom: a personal pronoun but "ты" and "вы" (a remark tells of a third person or of the
// narrator), "все", "никто" and their like, a noun of the people that speak in books from a
// table ("фельдшер", "старуха", "мужики"), or a name. A capitalised word is taken for a name;
// at the start of a sentence (`sentenceStart`), where any word has a capital, only when it is
// none of the pronouns, adverbs, particles, conjunctions and prepositions a sentence opens with.
std::optional<Subject> SubjectOf(std::string_view lowercase, bool capital, bool sentenceStart);

// Whether a lowercase Windows-1251 word is a noun of the people that speak in books, in the
// nominative singular, and the gender it gives them: "фельдшер", "старуха"; "дитя" gives none.
std::optional<Gender> PersonNounGender(std::string_view lowercase);

} // namespace sermora
