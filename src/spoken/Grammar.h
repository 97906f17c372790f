#pragma once

#include "spoken/NumberWords.h"

#include <optional>
#include <string_view>

namespace sermora {

// The form of a noun that a number before it agrees with.
struct NounForm {
    GrammarCase grammarCase;
    Gender gender; // of the noun; an ordinal before a plural agrees in the singular ("XVIII и XIX веков")
    bool plural;
};

// The nouns a numeral before them is an ordinal of.
enum class CountedNoun : unsigned char {
    Year,    // "год", after an Arabic number
    Century, // "век", "столетие", after a Roman numeral
    Part,    // "часть", "том", "глава", "книга", "съезд", after a Roman numeral
};

// The form of `lowerWord` if it is one of the nouns of `noun`, its case told by the preposition
// before the numeral where the form alone leaves it open ("в году", "к году"); nothing when the
// word is none of them.
std::optional<NounForm> CountedNounForm(CountedNoun noun, std::string_view lowerWord,
                                        std::optional<GrammarCase> preposition);

// The case a preposition governs for a number after it, where it governs one that matters:
// "в", "о", "при" the prepositional, "к", "по" the dative, "до", "с", "от", "из", "после" the
// genitive, "за", "под", "над", "перед" the instrumental.
std::optional<GrammarCase> PrepositionCase(std::string_view lowerWord);

// The month, 1 to 12, that `lowerWord` names in the genitive ("февраля") or as its usual
// abbreviation ("февр", "окт", without the full stop); 0 when it names none.
int MonthOf(std::string_view lowerWord);

// The genitive of month `month`, 1 to 12.
std::string_view MonthGenitive(int month);

} // namespace sermora
