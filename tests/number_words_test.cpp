// Numbers in words in every case and gender, against a reference list of the forms as Russian
// grammar gives them.

#include "spoken/NumberWords.h"

#include <gtest/gtest.h>

#include <string>

namespace sermora {
namespace {

// Short aliases keep each row of the tables below on one line.
constexpr GrammarCase kNom = GrammarCase::Nominative;
constexpr GrammarCase kGen = GrammarCase::Genitive;
constexpr GrammarCase kDat = GrammarCase::Dative;
constexpr GrammarCase kAcc = GrammarCase::Accusative;
constexpr GrammarCase kIns = GrammarCase::Instrumental;
constexpr GrammarCase kPrep = GrammarCase::Prepositional;
constexpr Gender kMasc = Gender::Masculine;
constexpr Gender kFem = Gender::Feminine;
constexpr Gender kNeut = Gender::Neuter;
constexpr Gender kPlural = Gender::Plural;

// One table row: `name` becomes the suffix of the generated test's name, so it must be unique
// within its table and use only letters, digits and underscores; `words` is the exact string
// expected for `number` in `grammarCase` and `gender`.
struct FormCase {
    const char* name;
    std::uint64_t number;
    GrammarCase grammarCase;
    Gender gender;
    std::string words;
};

// Parameterised over `FormCase`; the fixture is empty because each row carries its whole input and
// expected output.
class OrdinalForm : public ::testing::TestWithParam<FormCase> {};

TEST_P(OrdinalForm, IsTheReferenceForm)
{
    const FormCase& c = GetParam();
    // The comparison is exact over the whole string, so spacing between compound parts and ё
    // versus е both count. For example, row FourthWithYo expects "четвёртому", not "четвертому".
    EXPECT_EQ(OrdinalWords(c.number, c.grammarCase, c.gender), c.words);
}

// In compound ordinals only the last word takes the ordinal ending and the case; earlier parts
// stay nominative cardinals ("тысяча восемьсот двенадцатом"). Round hundreds and thousands fuse
// the multiplier in genitive into one word (200 → "двухсотого", 5000 → "пятитысячный"), while 1000
// alone gives "тысячный". In these rows masculine accusative equals nominative ("первый",
// "второй").
const FormCase kOrdinals[] = {
    // Each ending of the three kinds of ordinal stems.
    {"FirstNomMasc", 1, kNom, kMasc, "первый"},
    {"FirstGenMasc", 1, kGen, kMasc, "первого"},
    {"FirstDatMasc", 1, kDat, kMasc, "первому"},
    {"FirstAccMasc", 1, kAcc, kMasc, "первый"},
    {"FirstInsMasc", 1, kIns, kMasc, "первым"},
    {"FirstPrepMasc", 1, kPrep, kMasc, "первом"},
    {"FirstNomFem", 1, kNom, kFem, "первая"},
    {"FirstGenFem", 1, kGen, kFem, "первой"},
    {"FirstAccFem", 1, kAcc, kFem, "первую"},
    {"FirstInsFem", 1, kIns, kFem, "первой"},
    {"FirstNomNeut", 1, kNom, kNeut, "первое"},
    {"FirstDatNeut", 1, kDat, kNeut, "первому"},
    {"FirstNomPlural", 1, kNom, kPlural, "первые"},
    {"FirstGenPlural", 1, kGen, kPlural, "первых"},
    {"FirstDatPlural", 1, kDat, kPlural, "первым"},
    {"FirstInsPlural", 1, kIns, kPlural, "первыми"},
    {"FirstPrepPlural", 1, kPrep, kPlural, "первых"},
    {"SecondNomMasc", 2, kNom, kMasc, "второй"},
    {"SecondAccMasc", 2, kAcc, kMasc, "второй"},
    {"SecondGenMasc", 2, kGen, kMasc, "второго"},
    {"SecondNomFem", 2, kNom, kFem, "вторая"},
    {"SecondNomNeut", 2, kNom, kNeut, "второе"},
    {"ThirdNomMasc", 3, kNom, kMasc, "третий"},
    {"ThirdGenMasc", 3, kGen, kMasc, "третьего"},
    {"ThirdDatMasc", 3, kDat, kMasc, "третьему"},
    {"ThirdInsMasc", 3, kIns, kMasc, "третьим"},
    {"ThirdPrepMasc", 3, kPrep, kMasc, "третьем"},
    {"ThirdNomFem", 3, kNom, kFem, "третья"},
    {"ThirdGenFem", 3, kGen, kFem, "третьей"},
    {"ThirdAccFem", 3, kAcc, kFem, "третью"},
    {"ThirdNomNeut", 3, kNom, kNeut, "третье"},
    {"ThirdNomPlural", 3, kNom, kPlural, "третьи"},
    {"ThirdPrepPlural", 3, kPrep, kPlural, "третьих"},
    {"FourthWithYo", 4, kDat, kNeut, "четвёртому"},
    {"SixthNomMasc", 6, kNom, kMasc, "шестой"},
    {"SeventhNomMasc", 7, kNom, kMasc, "седьмой"},
    {"EighthGenFem", 8, kGen, kFem, "восьмой"},
    {"Zero", 0, kNom, kMasc, "нулевой"},
    // Teens, tens, hundreds, thousands, and compounds whose last part alone is an ordinal.
    {"Twelfth", 12, kNom, kFem, "двенадцатая"},
    {"Nineteenth", 19, kPrep, kMasc, "девятнадцатом"},
    {"Twentieth", 20, kNom, kNeut, "двадцатое"},
    {"Fortieth", 40, kNom, kMasc, "сороковой"},
    {"FortiethGen", 40, kGen, kMasc, "сорокового"},
    {"Fiftieth", 50, kNom, kMasc, "пятидесятый"},
    {"Ninetieth", 90, kNom, kMasc, "девяностый"},
    {"TwentyFourthDat", 24, kDat, kNeut, "двадцать четвёртому"},
    {"FortyEighth", 48, kNom, kMasc, "сорок восьмой"},
    {"Hundredth", 100, kNom, kMasc, "сотый"},
    {"TwoHundredth", 200, kGen, kMasc, "двухсотого"},
    {"HundredAndFirst", 101, kNom, kMasc, "сто первый"},
    {"Thousandth", 1000, kNom, kMasc, "тысячный"},
    {"TwoThousandth", 2000, kPrep, kMasc, "двухтысячном"},
    {"FiveThousandth", 5000, kNom, kMasc, "пятитысячный"},
    {"Year1700Dat", 1700, kDat, kMasc, "тысяча семисотому"},
    {"Year1800", 1800, kNom, kMasc, "тысяча восьмисотый"},
    {"Year1812Prep", 1812, kPrep, kMasc, "тысяча восемьсот двенадцатом"},
    {"Year1773Gen", 1773, kGen, kMasc, "тысяча семьсот семьдесят третьего"},
    {"Year1859Gen", 1859, kGen, kMasc, "тысяча восемьсот пятьдесят девятого"},
    {"Year1900Prep", 1900, kPrep, kMasc, "тысяча девятисотом"},
    {"Year2001Nom", 2001, kNom, kMasc, "две тысячи первый"},
    {"Year1860sPrep", 1860, kPrep, kPlural, "тысяча восемьсот шестидесятых"},
    {"Millionth", 1'000'000, kNom, kMasc, "миллионный"},
};

// Each instance is named after its row, e.g. Forms/OrdinalForm.IsTheReferenceForm/Year1812Prep.
// GoogleTest reports duplicate generated names as an error, so a copied row needs a new name.
INSTANTIATE_TEST_SUITE_P(Forms, OrdinalForm, ::testing::ValuesIn(kOrdinals),
                         [](const auto& info) { return std::string(info.param.name); });

// Same row shape as the ordinal tests. Here gender only shows in the words for one and two (1
// feminine → "одна", 2 feminine → "две").
class CardinalForm : public ::testing::TestWithParam<FormCase> {};

TEST_P(CardinalForm, IsTheReferenceForm)
{
    const FormCase& c = GetParam();
    // Same exact comparison as the ordinal test, now against the cardinal spelling of each row.
    EXPECT_EQ(CardinalWords(c.number, c.grammarCase, c.gender), c.words);
}

// Unlike ordinals, oblique cases decline every word ("двадцати пяти", "двум тысячам"). The
// thousands word agrees with the number before it and is feminine whatever gender is asked. For
// example, 1000 → "тысяча" with no "одна", 2000 masculine → "две тысячи", 5000 and 11000 →
// "тысяч", 21000 → "двадцать одна тысяча".
const FormCase kCardinals[] = {
    {"OneNomMasc", 1, kNom, kMasc, "один"},
    {"OneNomFem", 1, kNom, kFem, "одна"},
    {"OneNomNeut", 1, kNom, kNeut, "одно"},
    {"OneAccFem", 1, kAcc, kFem, "одну"},
    {"OneGenMasc", 1, kGen, kMasc, "одного"},
    {"OneInsFem", 1, kIns, kFem, "одной"},
    {"TwoNomFem", 2, kNom, kFem, "две"},
    {"TwoGen", 2, kGen, kMasc, "двух"},
    {"TwoIns", 2, kIns, kMasc, "двумя"},
    {"ThreeDat", 3, kDat, kMasc, "трём"},
    {"FourIns", 4, kIns, kMasc, "четырьмя"},
    {"FiveGen", 5, kGen, kMasc, "пяти"},
    {"FiveIns", 5, kIns, kMasc, "пятью"},
    {"EightGen", 8, kGen, kMasc, "восьми"},
    {"EightIns", 8, kIns, kMasc, "восемью"},
    {"ElevenIns", 11, kIns, kMasc, "одиннадцатью"},
    {"TwentyGen", 20, kGen, kMasc, "двадцати"},
    {"FortyIns", 40, kIns, kMasc, "сорока"},
    {"FiftyGen", 50, kGen, kMasc, "пятидесяти"},
    {"FiftyIns", 50, kIns, kMasc, "пятьюдесятью"},
    {"EightyGen", 80, kGen, kMasc, "восьмидесяти"},
    {"NinetyDat", 90, kDat, kMasc, "девяноста"},
    {"HundredGen", 100, kGen, kMasc, "ста"},
    {"TwoHundredDat", 200, kDat, kMasc, "двумстам"},
    {"ThreeHundredIns", 300, kIns, kMasc, "тремястами"},
    {"FiveHundredPrep", 500, kPrep, kMasc, "пятистах"},
    {"TwentyFiveGen", 25, kGen, kMasc, "двадцати пяти"},
    {"TwentyOneNomFem", 21, kNom, kFem, "двадцать одна"},
    {"Thousand", 1000, kNom, kMasc, "тысяча"},
    {"ThousandGen", 1000, kGen, kMasc, "тысячи"},
    {"TwoThousand", 2000, kNom, kMasc, "две тысячи"},
    {"FiveThousand", 5000, kNom, kMasc, "пять тысяч"},
    {"TwoThousandGen", 2000, kGen, kMasc, "двух тысяч"},
    {"TwoThousandDat", 2000, kDat, kMasc, "двум тысячам"},
    {"ElevenThousand", 11000, kNom, kMasc, "одиннадцать тысяч"},
    {"TwentyOneThousand", 21000, kNom, kMasc, "двадцать одна тысяча"},
    {"Year1812", 1812, kNom, kMasc, "тысяча восемьсот двенадцать"},
    {"ThreeMillion", 3'000'000, kNom, kMasc, "три миллиона"},
    {"Zero", 0, kNom, kMasc, "ноль"},
};

// Names each cardinal instance after its row, as for the ordinals.
INSTANTIATE_TEST_SUITE_P(Forms, CardinalForm, ::testing::ValuesIn(kCardinals),
                         [](const auto& info) { return std::string(info.param.name); });

// One past `kMaxNumberWords` gives an empty string from both functions rather than an exception;
// `kMaxNumberWords` itself is not checked.
TEST(NumberWords, BeyondTheirRangeAreNone)
{
    // `CardinalWords` is called here without a gender, so that parameter has a default.
    EXPECT_EQ(CardinalWords(kMaxNumberWords + 1, kNom), "");
    EXPECT_EQ(OrdinalWords(kMaxNumberWords + 1, kNom, kMasc), "");
}

} // namespace
} // namespace sermora
