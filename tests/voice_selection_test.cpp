/*
 * Tests how the module's voice list is sorted and thinned for the voice menu: IsRussianLanguage
 * judges one language tag, and CatalogueVoices and RussianVoicesFirst each take a list of
 * SynthesisVoice in the module's order and return a new list. Each table row gives the module's
 * voices and the names expected back in order. NamesOf reduces a result to its names, so only
 * names and their order are compared. PrintTo and CaseName label each row by its name field.
 */
#include "CaseName.h"

#include "voices/VoiceListOrder.h"
#include "voices/VoiceSelection.h"

#include <gtest/gtest.h>

#include <ostream>

namespace sermora {
namespace {

using Voices = std::vector<SynthesisVoice>;

// Only the language part counts, in any letter case, alone or followed by a '-' or '_' region:
// "rue" and "run" merely begin with ru, and in "uk-ru" ru is only the region.
TEST(IsRussianLanguage, TakesRussianWithAnyRegionOnly)
{
    for (const char* russian : {"ru", "RU", "ru-LV", "ru_RU", "Ru-ru"})
        EXPECT_TRUE(IsRussianLanguage(russian)) << russian;
    for (const char* other : {"", "r", "rue", "run", "ro", "ur", "be", "uk-ru"})
        EXPECT_FALSE(IsRussianLanguage(other)) << other;
}

// One row for either suite. The voices are brace-initialised in SynthesisVoice's member order:
// name and language tag, then a third field that reads "none" on the base voices of the
// espeak-ng-shaped rows.
struct SelectionCase {
    const char* name;
    Voices moduleVoices;
    std::vector<std::string> listed; // names, in order
};

// gtest finds this overload by argument-dependent lookup, so a failing row is reported by its name
// rather than as a dump of its fields.
void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.name; }

// Only the names are kept, so a row checks which voices come back and in what order, and no other
// field of the result.
std::vector<std::string> NamesOf(const Voices& voices)
{
    std::vector<std::string> names;
    for (const SynthesisVoice& voice : voices)
        names.push_back(voice.name);
    return names;
}

class CatalogueVoicesTest : public ::testing::TestWithParam<SelectionCase> {};

// In RussianWithVariantsComesFirst, all five Russian voices (ru first, then ru-LV, each with its
// variants) lead. Afrikaans and Zulu follow as base voices only, so Afrikaans+Adam and Zulu+Adam
// are dropped.
TEST_P(CatalogueVoicesTest, ListsRussianVoicesFirstThenOneBaseVoicePerLanguage)
{
    EXPECT_EQ(NamesOf(CatalogueVoices(GetParam().moduleVoices)), GetParam().listed);
}

// In the last row, neither en-GB voice has "none" as its third field, so only the first one, Alan,
// stands for the language. Anna still comes first because her tag is ru.
INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogueVoicesTest,
    ::testing::Values(
        SelectionCase{"NoVoice", {}, {}},
        // The shape of espeak-ng's list: each language's base voice, then its variants.
        SelectionCase{"RussianWithVariantsComesFirst",
                      {{"Afrikaans", "af", "none"},
                       {"Afrikaans+Adam", "af", "Adam"},
                       {"Russian", "ru", "none"},
                       {"Russian+Alicia", "ru", "Alicia"},
                       {"Russian+Adam", "ru", "Adam"},
                       {"Zulu", "zu", "none"},
                       {"Zulu+Adam", "zu", "Adam"},
                       {"Russian (Latvia)", "ru-LV", "none"},
                       {"Russian (Latvia)+Adam", "ru-LV", "Adam"}},
                      {"Russian", "Russian+Alicia", "Russian+Adam", "Russian (Latvia)",
                       "Russian (Latvia)+Adam", "Afrikaans", "Zulu"}},
        // espeak-ng lists the regional repeat of its Russian voices before them.
        SelectionCase{"RussiaBeforeItsRegionalRepeats",
                      {{"English", "en", "none"},
                       {"Russian (Latvia)", "ru-LV", "none"},
                       {"Russian (Latvia)+Alicia", "ru-LV", "Alicia"},
                       {"Russian", "ru", "none"},
                       {"Russian+Alicia", "ru", "Alicia"}},
                      {"Russian", "Russian+Alicia", "Russian (Latvia)", "Russian (Latvia)+Alicia",
                       "English"}},
        SelectionCase{"NoRussianVoice",
                      {{"English", "en", "none"},
                       {"English+Max", "en", "Max"},
                       {"German", "de", "none"}},
                      {"English", "German"}},
        // Several base voices of one language are distinct speakers, not variants.
        SelectionCase{"EveryBaseVoiceOfALanguage",
                      {{"Cantonese", "yue", "none"},
                       {"Cantonese+Max", "yue", "Max"},
                       {"Cantonese (Jyutping)", "yue", "none"}},
                      {"Cantonese", "Cantonese (Jyutping)"}},
        SelectionCase{"LanguageWithoutBaseVoiceKeepsItsFirstVoice",
                      {{"Alan", "en-GB", "male"},
                       {"Clb", "en-GB", "female"},
                       {"Anna", "ru", "female"}},
                      {"Anna", "Alan"}}),
    sermora::test::CaseName());

// Unlike CatalogueVoices, every input voice comes back, only reordered: Russia itself, then other
// Russian regions, then every other language, each group in its input order.
class RussianVoicesFirstTest : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(RussianVoicesFirstTest, PutsRussiaBeforeOtherRegionsBeforeOtherLanguages)
{
    EXPECT_EQ(NamesOf(RussianVoicesFirst(GetParam().moduleVoices)), GetParam().listed);
}

// RussiaInAnyTagForm: "RU_ru" and "RU" both count as Russia and keep their input order, and
// "ru-lv" moves behind them. In the next row, "rue" is not Russian, so Rusyn stays after Zulu and
// Afrikaans.
INSTANTIATE_TEST_SUITE_P(
    Cases, RussianVoicesFirstTest,
    ::testing::Values(
        SelectionCase{"NoVoice", {}, {}},
        // The regional repeats come before Russia's own voices in the module's list.
        SelectionCase{"RegionalRepeatsAfterTheirVoices",
                      {{"Russian (Latvia)", "ru-LV", "none"},
                       {"Russian (Latvia)+female1", "ru-LV", "female1"},
                       {"Russian", "ru", "none"},
                       {"Russian+female1", "ru", "female1"}},
                      {"Russian", "Russian+female1", "Russian (Latvia)",
                       "Russian (Latvia)+female1"}},
        SelectionCase{"RussiaInAnyTagForm",
                      {{"Latvia", "ru-lv", "none"},
                       {"Russia", "RU_ru", "none"},
                       {"Plain", "RU", "none"}},
                      {"Russia", "Plain", "Latvia"}},
        SelectionCase{"OtherLanguagesKeepTheirOrderAfterRussian",
                      {{"Zulu", "zu", "none"},
                       {"Russian (Latvia)", "ru-LV", "none"},
                       {"Afrikaans", "af", "none"},
                       {"Russian", "ru", "none"},
                       {"Rusyn", "rue", "none"}},
                      {"Russian", "Russian (Latvia)", "Zulu", "Afrikaans", "Rusyn"}},
        SelectionCase{"AlreadyInOrder",
                      {{"Russian", "ru", "none"},
                       {"Russian (Latvia)", "ru-LV", "none"},
                       {"English", "en", "none"}},
                      {"Russian", "Russian (Latvia)", "English"}}),
    sermora::test::CaseName());

} // namespace
} // namespace sermora
