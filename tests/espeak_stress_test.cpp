// The stress of a lexicon's word set in espeak-ng's phonemes, since espeak-ng ignores a stress
// mark in text: the stress where the mark stands, and the vowels it leaves reduced.

#include "voices/EspeakStress.h"

#include <gtest/gtest.h>

#include <string>

namespace sermora {
namespace {

struct StressCase {
    const char* name;
    std::string spoken;
    std::string phonemes;
};

class StressedPhonemes : public ::testing::TestWithParam<StressCase> {};

TEST_P(StressedPhonemes, PutTheStressWhereTheMarkIs)
{
    const std::string phonemes = EspeakStressedPhonemes(GetParam().spoken);
    if (phonemes.empty())
        GTEST_SKIP() << "espeak-ng's library has no Russian voice here";
    EXPECT_EQ(phonemes, GetParam().phonemes);
}

const StressCase kStressCases[] = {
    // espeak-ng says "zam'ok" by itself: the castle has its stress on the first vowel.
    {"CastleOnTheFirst", "за\u0301мок", "z'am@k"},
    {"LockOnTheSecond", "замо\u0301к", "zVm'ok"},
    {"NameOnTheLast", "Зельма\u0301", "z;Ilm'a"},
    {"WordsEachWithItsStress", "цэ эс ка\u0301", "ts'E 'Es k'a"},
    {"InitialVowelBeforeTheStress", "окно\u0301", "Vkn'o"},
    {"NoMarkIsEspeaksOwn", "молоко", "mVlVk'o"},
};

INSTANTIATE_TEST_SUITE_P(Words, StressedPhonemes, ::testing::ValuesIn(kStressCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sermora
