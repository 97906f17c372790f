#include "voices/VoiceSelection.h"

#include <gtest/gtest.h>

#include <ostream>

namespace sermora {
namespace {

using Voices = std::vector<SynthesisVoice>;

TEST(IsRussianLanguage, TakesRussianWithAnyRegionOnly)
{
    for (const char* russian : {"ru", "RU", "ru-LV", "ru_RU", "Ru-ru"})
        EXPECT_TRUE(IsRussianLanguage(russian)) << russian;
    for (const char* other : {"", "r", "rue", "run", "ro", "ur", "be", "uk-ru"})
        EXPECT_FALSE(IsRussianLanguage(other)) << other;
}

struct SelectionCase {
    const char* name;
    Voices moduleVoices;
    std::vector<std::string> listed; // names, in order
};

void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.name; }

class CatalogueVoicesTest : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(CatalogueVoicesTest, ListsRussianVoicesFirstThenOneBaseVoicePerLanguage)
{
    std::vector<std::string> names;
    for (const SynthesisVoice& voice : CatalogueVoices(GetParam().moduleVoices))
        names.push_back(voice.name);
    EXPECT_EQ(names, GetParam().listed);
}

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
    [](const ::testing::TestParamInfo<SelectionCase>& info) { return info.param.name; });

} // namespace
} // namespace sermora
