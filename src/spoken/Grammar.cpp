/*
 * Answers the grammar questions that come up when Russian numbers are spoken: the case, gender and
 * number of a counted noun after a numeral, the case a preposition before it governs, and the
 * month a word names. CountedNounForm scans fixed paradigm tables. It lets a preposition's case,
 * as PrepositionCase gives it, choose among spellings that several cases share, and otherwise
 * falls back on a fixed order of preferred cases. MonthOf and MonthGenitive map between month
 * words and the numbers 1 to 12.
 */
#include "spoken/Grammar.h"

#include <algorithm>
#include <array>

namespace sermora {

namespace {

// Each row below is indexed by the numeric value of a GrammarCase, so its six columns must stand
// in the order of that enum.
constexpr std::size_t kCases = 6;
using CaseForms = std::array<std::string_view, kCases>; // nominative, genitive, dative, accusative, instrumental, prepositional

struct NounForms {
    CountedNoun noun;
    Gender gender;
    CaseForms singular;
    CaseForms plural;
};

// Rows sharing a CountedNoun are tried from top to bottom, so for Part a word is looked up in
// "часть" first, then in "том" and onward.
constexpr std::array<NounForms, 9> kNouns = {{
    {CountedNoun::Year, Gender::Masculine, {"год", "года", "году", "год", "годом", "году"},
     {"годы", "годов", "годам", "годы", "годами", "годах"}},
    {CountedNoun::Century, Gender::Masculine, {"век", "века", "веку", "век", "веком", "веке"},
     {"века", "веков", "векам", "века", "веками", "веках"}},
    {CountedNoun::Century, Gender::Neuter, {"столетие", "столетия", "столетию", "столетие", "столетием", "столетии"},
     {"столетия", "столетий", "столетиям", "столетия", "столетиями", "столетиях"}},
    {CountedNoun::Part, Gender::Feminine, {"часть", "части", "части", "часть", "частью", "части"},
     {"части", "частей", "частям", "части", "частями", "частях"}},
    {CountedNoun::Part, Gender::Masculine, {"том", "тома", "тому", "том", "томом", "томе"},
     {"тома", "томов", "томам", "тома", "томами", "томах"}},
    {CountedNoun::Part, Gender::Feminine, {"глава", "главы", "главе", "главу", "главой", "главе"},
     {"главы", "глав", "главам", "главы", "главами", "главах"}},
    {CountedNoun::Part, Gender::Feminine, {"книга", "книги", "книге", "книгу", "книгой", "книге"},
     {"книги", "книг", "книгам", "книги", "книгами", "книгах"}},
    {CountedNoun::Part, Gender::Masculine, {"съезд", "съезда", "съезду", "съезд", "съездом", "съезде"},
     {"съезды", "съездов", "съездам", "съезды", "съездами", "съездах"}},
    {CountedNoun::Part, Gender::Neuter, {"действие", "действия", "действию", "действие", "действием", "действии"},
     {"действия", "действий", "действиям", "действия", "действиями", "действиях"}},
}};

// Where a form leaves its case open and no preposition tells it, the case a narrator hears.
constexpr std::array<GrammarCase, kCases> kPreferred = {
    GrammarCase::Genitive,   GrammarCase::Prepositional, GrammarCase::Dative,
    GrammarCase::Nominative, GrammarCase::Accusative,    GrammarCase::Instrumental,
};

struct Preposition {
    std::string_view word;
    GrammarCase grammarCase;
};
// Searched by exact match, so the caller must pass the word already in small letters.
constexpr std::array<Preposition, 22> kPrepositions = {{
    {"в", GrammarCase::Prepositional},    {"во", GrammarCase::Prepositional},  {"о", GrammarCase::Prepositional},
    {"об", GrammarCase::Prepositional},   {"при", GrammarCase::Prepositional}, {"на", GrammarCase::Prepositional},
    {"к", GrammarCase::Dative},           {"ко", GrammarCase::Dative},         {"по", GrammarCase::Dative},
    {"до", GrammarCase::Genitive},        {"с", GrammarCase::Genitive},        {"со", GrammarCase::Genitive},
    {"от", GrammarCase::Genitive},        {"из", GrammarCase::Genitive},       {"после", GrammarCase::Genitive},
    {"около", GrammarCase::Genitive},     {"для", GrammarCase::Genitive},      {"без", GrammarCase::Genitive},
    {"за", GrammarCase::Instrumental},    {"под", GrammarCase::Instrumental},  {"над", GrammarCase::Instrumental},
    {"перед", GrammarCase::Instrumental},
}};

// Index plus one is the month number that MonthOf returns.
constexpr std::array<std::string_view, 12> kMonths = {
    "января", "февраля", "марта", "апреля", "мая", "июня", "июля", "августа", "сентября", "октября", "ноября", "декабря",
};
// Each month's abbreviations; "" where it has fewer.
constexpr std::array<std::array<std::string_view, 2>, 12> kMonthAbbreviations = {{
    {"янв", ""}, {"фев", "февр"}, {"мар", ""}, {"апр", ""}, {"", ""}, {"июн", ""}, {"июл", ""}, {"авг", ""},
    {"сен", "сент"}, {"окт", ""}, {"ноя", "нояб"}, {"дек", ""},
}};

} // namespace

std::optional<NounForm> CountedNounForm(CountedNoun noun, std::string_view lowerWord,
                                        std::optional<GrammarCase> preposition)
{
    for (const NounForms& forms : kNouns) {
        if (forms.noun != noun)
            continue;
        auto matches = [&](GrammarCase c, bool plural) {
            return (plural ? forms.plural : forms.singular)[static_cast<std::size_t>(c)] == lowerWord;
        };
        // The preposition settles a form of more than one case; "в" and "на" also take the
        // accusative, which "в 1812 год" has.
        for (const bool plural : {false, true}) {
            // Example: with "к" (dative) before "году", the dative singular matches here, although
            // the same spelling is also the prepositional.
            if (preposition && matches(*preposition, plural))
                return NounForm{*preposition, forms.gender, plural};
            // Only a preposition of the prepositional reaches this test, since an empty optional
            // compares unequal; with "в", "год" misses the prepositional "году" and is taken as
            // accusative singular.
            if (preposition == GrammarCase::Prepositional && matches(GrammarCase::Accusative, plural))
                return NounForm{GrammarCase::Accusative, forms.gender, plural};
        }
        for (const bool plural : {false, true}) {
            // With no preposition, or one whose case no form matches, the first case in kPreferred
            // that matches wins, singular before plural: "году" alone is prepositional, "века" is
            // genitive singular rather than nominative plural, and "годов" is genitive plural.
            for (const GrammarCase c : kPreferred) {
                if (matches(c, plural))
                    return NounForm{c, forms.gender, plural};
            }
        }
    }
    // No row of this noun holds the word in any case.
    return std::nullopt;
}

std::optional<GrammarCase> PrepositionCase(std::string_view lowerWord)
{
    for (const Preposition& preposition : kPrepositions) {
        if (preposition.word == lowerWord)
            return preposition.grammarCase;
    }
    return std::nullopt;
}

int MonthOf(std::string_view lowerWord)
{
    for (std::size_t i = 0; i < kMonths.size(); ++i) {
        const auto& abbreviations = kMonthAbbreviations[i];
        // The empty check keeps an empty word from matching the "" placeholders of the
        // abbreviation table; "мая" has no abbreviation and matches only in full.
        if (kMonths[i] == lowerWord
            || (!lowerWord.empty() && std::ranges::find(abbreviations, lowerWord) != abbreviations.end()))
            return static_cast<int>(i + 1);
    }
    // 0 means no month and must not be passed to MonthGenitive.
    return 0;
}

std::string_view MonthGenitive(int month)
{
    // month must lie in 1 to 12, as MonthOf returns on a match, since it indexes kMonths directly.
    return kMonths[static_cast<std::size_t>(month - 1)];
}

} // namespace sermora
