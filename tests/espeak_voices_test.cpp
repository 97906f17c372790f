/*
 * Checks EspeakVoices against a fixed table of voices and variants given to its constructor; only
 * the last test reads the installed library. Find takes a name in the module's form
 * ("Russian+female1"), in espeak-ng's form or as a file path, and gives the EngineVoice espeak-ng
 * would select, or nothing. Its other overload takes a listed SynthesisVoice and also checks that
 * voice's language and variant. ModuleVoices builds the module's list from the same table.
 */
#include "voices/EspeakVoices.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

namespace sermora {
namespace {

using enum VoiceGender;

// A few voices and variants in the shapes espeak-ng's data gives them, the odd ones included:
// a variant file with a space, a variant with no gender, files the engine could not be named by.
const EspeakVoices& Engine()
{
    // A static local, built on the first call and shared by every case. Each entry reads as name,
    // file identifier, language and gender; the odd rows are what the cases below rely on.
    static const EspeakVoices engine(
        {{"Russian", "zle/ru", "ru", Male},
         {"Russian (Latvia)", "zle/ru-LV", "ru-lv", Male},
         {"English (Received Pronunciation)", "gmw/en-GB-x-rp", "en-gb-x-rp", Male},
         {"Longname", "zzz/a-voice-file-named-at-great-length", "zz", Male},
         {"Accented", "zzz/f\xC3\xBCr", "zz", Female}},
        {{"female1", "!v/f1", "variant", Female},
         {"male1", "!v/m1", "variant", Male},
         {"Alicia", "!v/Alicia", "variant", Female},
         {"Mr_Serious", "!v/Mr serious", "variant", Male},
         {"klatt", "!v/klatt", "variant", Unknown},
         {"numbered", "!v/1up", "variant", Male}});
    return engine;
}

// found is empty for a name espeak-ng would select no voice by.
struct NameCase {
    const char* test;
    const char* name;
    std::optional<EngineVoice> found;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.test; }

class FindByName : public ::testing::TestWithParam<NameCase> {};

TEST_P(FindByName, GivesTheNameEspeakNgSelectsTheVoiceBy)
{
    EXPECT_EQ(Engine().Find(GetParam().name), GetParam().found);
}

// The gender comes from the variant, or from the voice when the variant has none (klatt). The file
// part keeps its case ("ru-LV") while the language is in lower case. The long file fits with "+f1"
// (37 characters) but not with "+Alicia" (41). The non-ASCII file and the variant file starting
// with a digit give nothing.
INSTANTIATE_TEST_SUITE_P(
    Names, FindByName,
    ::testing::Values(
        NameCase{"ModuleBaseVoice", "Russian", EngineVoice{"ru", "ru", Male}},
        // The variant by its file: by the module's name it would sound as any unknown variant.
        NameCase{"ModuleFemaleVariant", "Russian+female1", EngineVoice{"ru+f1", "ru", Female}},
        NameCase{"ModuleMaleVariant", "Russian+male1", EngineVoice{"ru+m1", "ru", Male}},
        NameCase{"ModuleRegionalVoice", "Russian (Latvia)+Alicia",
                 EngineVoice{"ru-LV+Alicia", "ru-lv", Female}},
        NameCase{"VariantFileWithASpace", "Russian+Mr_Serious",
                 EngineVoice{"ru+Mr serious", "ru", Male}},
        NameCase{"VariantWithoutGenderTakesTheVoicesOne", "Russian+klatt",
                 EngineVoice{"ru+klatt", "ru", Male}},
        NameCase{"EspeakBaseVoice", "ru", EngineVoice{"ru", "ru", Male}},
        NameCase{"EspeakVariant", "ru+f1", EngineVoice{"ru+f1", "ru", Female}},
        NameCase{"EspeakVoicePath", "zle/ru-LV+m1", EngineVoice{"ru-LV+m1", "ru-lv", Male}},
        NameCase{"VoiceNameInAnyCase", "RUSSIAN+female1", EngineVoice{"ru+f1", "ru", Female}},
        NameCase{"LongLanguageTag", "English (Received Pronunciation)+female1",
                 EngineVoice{"en-GB-x-rp+f1", "en-gb-x-rp", Female}},
        // espeak-ng finds a variant's file with its case, so "alicia" is no variant of it.
        NameCase{"VariantFileInOtherCase", "ru+alicia", std::nullopt},
        NameCase{"UnknownVariant", "Russian+female9", std::nullopt},
        NameCase{"EmptyVariant", "Russian+", std::nullopt},
        NameCase{"OtherModulesVoice", "kal_diphone", std::nullopt},
        NameCase{"Empty", "", std::nullopt},
        NameCase{"NameTooLongForTheEngine", "Longname+Alicia", std::nullopt},
        NameCase{"LongNameThatFits", "Longname+f1",
                 EngineVoice{"a-voice-file-named-at-great-length+f1", "zz", Female}},
        NameCase{"FileOutsideAscii", "Accented", std::nullopt},
        NameCase{"VariantFileReadAsANumber", "Russian+numbered", std::nullopt}),
    [](const ::testing::TestParamInfo<NameCase>& row) { return row.param.test; });

// listed holds a name, a language and a variant as the module gives them; engineName is empty
// where no voice should be found.
struct ListedCase {
    const char* test;
    SynthesisVoice listed;
    std::optional<std::string> engineName;
};

void PrintTo(const ListedCase& c, std::ostream* os) { *os << c.test; }

class FindListed : public ::testing::TestWithParam<ListedCase> {};

TEST_P(FindListed, TakesTheVariantAndTheLanguageAsTheModuleGivesThem)
{
    const std::optional<EngineVoice> found = Engine().Find(GetParam().listed);
    // Only the engine name is compared, so a found voice is reduced to its name.
    EXPECT_EQ(found ? std::optional(found->name) : std::nullopt, GetParam().engineName);
}

// The language must be the voice's in any case ("ru-LV" matches "ru-lv"). The variant must be the
// one after '+' in the name, and "none" stands for a voice alone.
INSTANTIATE_TEST_SUITE_P(
    Voices, FindListed,
    ::testing::Values(
        ListedCase{"BaseVoice", {"Russian", "ru", "none"}, "ru"},
        ListedCase{"Variant", {"Russian+female1", "ru", "female1"}, "ru+f1"},
        ListedCase{"RegionInCapitals", {"Russian (Latvia)+male1", "ru-LV", "male1"}, "ru-LV+m1"},
        ListedCase{"OtherLanguage", {"Russian+female1", "en", "female1"}, std::nullopt},
        ListedCase{"VariantNotInTheName", {"Russian+female1", "ru", "male1"}, std::nullopt},
        ListedCase{"UnknownVariant", {"Russian+female9", "ru", "female9"}, std::nullopt},
        ListedCase{"OtherModulesVoice", {"kal_diphone", "en", "none"}, std::nullopt}),
    [](const ::testing::TestParamInfo<ListedCase>& row) { return row.param.test; });

// Both files end in "ru", so that short name would not say which is meant, and the whole
// identifier "zle/ru" is given instead. The same happens when a variant's name equals the last
// part.
TEST(EspeakVoices, NamesAVoiceByItsWholeFileWhereItsLastPartIsShared)
{
    const EspeakVoices engine({{"Russian", "zle/ru", "ru", Male}, {"Rusyn", "zlw/ru", "rue", Male}},
                              {{"female1", "!v/f1", "variant", Female}});
    EXPECT_EQ(engine.Find("Russian+female1")->name, "zle/ru+f1");
    EXPECT_EQ(engine.Find("Rusyn")->name, "zlw/ru");
    // A variant's name counts as well: espeak-ng matches names before files.
    const EspeakVoices named({{"Russian", "zle/ru", "ru", Male}},
                             {{"ru", "!v/robot", "variant", Male}});
    EXPECT_EQ(named.Find("Russian")->name, "zle/ru");
}

TEST(EspeakVoices, ListsEveryVoiceAloneAndWithEachVariantAsTheModuleDoes)
{
    const EspeakVoices engine(
        {{"Russian", "zle/ru", "ru", Male}, {"Russian (Latvia)", "zle/ru-LV", "ru-lv", Male}},
        {{"Alicia", "!v/Alicia", "variant", Female}, {"female1", "!v/f1", "variant", Female}});
    // Each voice comes first alone, then with each variant in the table's order. The region comes
    // back in capitals, "ru-LV", though the table holds "ru-lv".
    const std::vector<SynthesisVoice> listed{
        {"Russian", "ru", "none"},
        {"Russian+Alicia", "ru", "Alicia"},
        {"Russian+female1", "ru", "female1"},
        {"Russian (Latvia)", "ru-LV", "none"},
        {"Russian (Latvia)+Alicia", "ru-LV", "Alicia"},
        {"Russian (Latvia)+female1", "ru-LV", "female1"},
    };
    EXPECT_EQ(engine.ModuleVoices(), listed);
}

TEST(EspeakVoices, ListsALanguageWithItsRegionAndDialectInCapitals)
{
    const EspeakVoices engine(
        {{"English (Received Pronunciation)", "gmw/en-GB-x-rp", "en-gb-x-rp", Male}}, {});
    // Every subtag after the first is upper-cased, so "en-gb-x-rp" is listed as "en-GB-X-RP".
    EXPECT_EQ(engine.ModuleVoices().at(0).language, "en-GB-X-RP");
}

// Without its voice data the library does not start; nothing is found and nothing ends the
// program. The check runs in a program of its own, which reads the library for the first time;
// the folder of the test fixtures holds none of espeak-ng's data.
TEST(EspeakVoices, WithoutVoiceDataNoNameChanges)
{
    // The threadsafe style runs the test program again and only this test in it, so the child
    // reaches Installed() for the first time after setenv has changed the data path.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::_Exit ends the child at once, without destructors or atexit handlers, so the exit code
    // alone carries the result; the empty pattern accepts any error output.
    EXPECT_EXIT(
        {
            setenv("ESPEAK_DATA_PATH", SERMORA_TEST_DATA, 1);
            const bool none = EspeakVoices::Installed().Voices().empty()
                && EngineVoiceName("Russian+female1") == "Russian+female1";
            std::_Exit(none ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace sermora
