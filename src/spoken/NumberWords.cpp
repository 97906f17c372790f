/*
 * Spells a number in Russian words, as a cardinal or an ordinal, in a given grammatical case and
 * gender, and returns an empty string above kMaxNumberWords. CardinalWords splits the number into
 * millions, thousands and the rest below a thousand; AppendBelowThousand builds each group from
 * the hundreds, tens and units tables, and AppendOrder adds the group's noun in the form its count
 * calls for. OrdinalWords says everything above the last three digits as a nominative cardinal and
 * makes only the last nonzero part an ordinal: a stem from the ordinal tables plus an ending
 * chosen by EndingOf.
 */
#include "spoken/NumberWords.h"

#include <array>
#include <string_view>

namespace sermora {

namespace {

constexpr std::size_t kCases = 6;
using CaseForms = std::array<std::string_view, kCases>; // nominative, genitive, dative, accusative, instrumental, prepositional

// Cases and genders index the tables by their underlying values, so GrammarCase must run 0 to 5 in
// the CaseForms column order and Gender 0 to 3 as masculine, feminine, neuter, plural.
std::size_t Index(GrammarCase grammarCase)
{
    return static_cast<std::size_t>(grammarCase);
}

// Zero and three to nineteen; one and two agree with the gender and come from their own tables.
constexpr std::array<CaseForms, 20> kUnits = {{
    {"ноль", "ноля", "нолю", "ноль", "нолём", "ноле"},
    {},
    {},
    {"три", "трёх", "трём", "три", "тремя", "трёх"},
    {"четыре", "четырёх", "четырём", "четыре", "четырьмя", "четырёх"},
    {"пять", "пяти", "пяти", "пять", "пятью", "пяти"},
    {"шесть", "шести", "шести", "шесть", "шестью", "шести"},
    {"семь", "семи", "семи", "семь", "семью", "семи"},
    {"восемь", "восьми", "восьми", "восемь", "восемью", "восьми"},
    {"девять", "девяти", "девяти", "девять", "девятью", "девяти"},
    {"десять", "десяти", "десяти", "десять", "десятью", "десяти"},
    {"одиннадцать", "одиннадцати", "одиннадцати", "одиннадцать", "одиннадцатью", "одиннадцати"},
    {"двенадцать", "двенадцати", "двенадцати", "двенадцать", "двенадцатью", "двенадцати"},
    {"тринадцать", "тринадцати", "тринадцати", "тринадцать", "тринадцатью", "тринадцати"},
    {"четырнадцать", "четырнадцати", "четырнадцати", "четырнадцать", "четырнадцатью", "четырнадцати"},
    {"пятнадцать", "пятнадцати", "пятнадцати", "пятнадцать", "пятнадцатью", "пятнадцати"},
    {"шестнадцать", "шестнадцати", "шестнадцати", "шестнадцать", "шестнадцатью", "шестнадцати"},
    {"семнадцать", "семнадцати", "семнадцати", "семнадцать", "семнадцатью", "семнадцати"},
    {"восемнадцать", "восемнадцати", "восемнадцати", "восемнадцать", "восемнадцатью", "восемнадцати"},
    {"девятнадцать", "девятнадцати", "девятнадцати", "девятнадцать", "девятнадцатью", "девятнадцати"},
}};

// "One" in each gender, then "two", which differs by gender in the nominative and accusative only.
constexpr std::array<CaseForms, 4> kOne = {{
    {"один", "одного", "одному", "один", "одним", "одном"},
    {"одна", "одной", "одной", "одну", "одной", "одной"},
    {"одно", "одного", "одному", "одно", "одним", "одном"},
    {"одни", "одних", "одним", "одни", "одними", "одних"},
}};
// AppendBelowThousand uses these forms for every gender but the feminine, the plural included.
constexpr CaseForms kTwo = {"два", "двух", "двум", "два", "двумя", "двух"};
constexpr CaseForms kTwoFeminine = {"две", "двух", "двум", "две", "двумя", "двух"};

// Twenty to ninety, by tens.
constexpr std::array<CaseForms, 10> kTens = {{
    {},
    {},
    {"двадцать", "двадцати", "двадцати", "двадцать", "двадцатью", "двадцати"},
    {"тридцать", "тридцати", "тридцати", "тридцать", "тридцатью", "тридцати"},
    {"сорок", "сорока", "сорока", "сорок", "сорока", "сорока"},
    {"пятьдесят", "пятидесяти", "пятидесяти", "пятьдесят", "пятьюдесятью", "пятидесяти"},
    {"шестьдесят", "шестидесяти", "шестидесяти", "шестьдесят", "шестьюдесятью", "шестидесяти"},
    {"семьдесят", "семидесяти", "семидесяти", "семьдесят", "семьюдесятью", "семидесяти"},
    {"восемьдесят", "восьмидесяти", "восьмидесяти", "восемьдесят", "восемьюдесятью", "восьмидесяти"},
    {"девяносто", "девяноста", "девяноста", "девяносто", "девяноста", "девяноста"},
}};

// Row zero is empty and AppendWord skips empty words, so a number under a hundred gets no hundreds
// word.
constexpr std::array<CaseForms, 10> kHundreds = {{
    {},
    {"сто", "ста", "ста", "сто", "ста", "ста"},
    {"двести", "двухсот", "двумстам", "двести", "двумястами", "двухстах"},
    {"триста", "трёхсот", "трёмстам", "триста", "тремястами", "трёхстах"},
    {"четыреста", "четырёхсот", "четырёмстам", "четыреста", "четырьмястами", "четырёхстах"},
    {"пятьсот", "пятисот", "пятистам", "пятьсот", "пятьюстами", "пятистах"},
    {"шестьсот", "шестисот", "шестистам", "шестьсот", "шестьюстами", "шестистах"},
    {"семьсот", "семисот", "семистам", "семьсот", "семьюстами", "семистах"},
    {"восемьсот", "восьмисот", "восьмистам", "восемьсот", "восемьюстами", "восьмистах"},
    {"девятьсот", "девятисот", "девятистам", "девятьсот", "девятьюстами", "девятистах"},
}};

// The nouns of the large orders: the singular after one, in the case of the number; in the
// nominative and accusative the genitive singular after two to four and the genitive plural
// after five and more; otherwise the plural in the case of the number.
struct OrderNoun {
    CaseForms singular;
    CaseForms plural;
    Gender gender; // of the count before it
};
// Its gender makes the counts before it say "двадцать одна тысяча" and "две тысячи"; the gender of
// kMillion gives "два миллиона".
constexpr OrderNoun kThousand = {{"тысяча", "тысячи", "тысяче", "тысячу", "тысячей", "тысяче"},
                                 {"тысячи", "тысяч", "тысячам", "тысячи", "тысячами", "тысячах"},
                                 Gender::Feminine};
constexpr OrderNoun kMillion = {{"миллион", "миллиона", "миллиону", "миллион", "миллионом", "миллионе"},
                                {"миллионы", "миллионов", "миллионам", "миллионы", "миллионами", "миллионах"},
                                Gender::Masculine};

// The stem of an ordinal and the endings it takes.
enum class Endings : unsigned char { Hard, Stressed, Third }; // "пятый", "второй", "третий"
struct OrdinalStem {
    std::string_view stem;
    Endings endings;
};

// Indexed by the number below twenty; row zero gives "нулевой", and each stem's Endings picks its
// ending table.
constexpr std::array<OrdinalStem, 20> kUnitOrdinals = {{
    {"нулев", Endings::Stressed},    {"перв", Endings::Hard},          {"втор", Endings::Stressed},
    {"трет", Endings::Third},        {"четвёрт", Endings::Hard},       {"пят", Endings::Hard},
    {"шест", Endings::Stressed},     {"седьм", Endings::Stressed},     {"восьм", Endings::Stressed},
    {"девят", Endings::Hard},        {"десят", Endings::Hard},         {"одиннадцат", Endings::Hard},
    {"двенадцат", Endings::Hard},    {"тринадцат", Endings::Hard},     {"четырнадцат", Endings::Hard},
    {"пятнадцат", Endings::Hard},    {"шестнадцат", Endings::Hard},    {"семнадцат", Endings::Hard},
    {"восемнадцат", Endings::Hard},  {"девятнадцат", Endings::Hard},
}};
// Rows zero and one are never read: OrdinalWords comes here only for round tens from twenty up.
constexpr std::array<OrdinalStem, 10> kTenOrdinals = {{
    {},
    {},
    {"двадцат", Endings::Hard},
    {"тридцат", Endings::Hard},
    {"сороков", Endings::Stressed},
    {"пятидесят", Endings::Hard},
    {"шестидесят", Endings::Hard},
    {"семидесят", Endings::Hard},
    {"восьмидесят", Endings::Hard},
    {"девяност", Endings::Hard},
}};
// Index zero is never read, because this table is reached only with hundreds above zero; "сот"
// makes "сотый".
constexpr std::array<std::string_view, 10> kHundredOrdinals = {
    "", "сот", "двухсот", "трёхсот", "четырёхсот", "пятисот", "шестисот", "семисот", "восьмисот", "девятисот",
};

// The endings by gender (masculine, feminine, neuter, plural), then case.
using EndingTable = std::array<CaseForms, 4>;
constexpr EndingTable kHardEndings = {{
    {"ый", "ого", "ому", "ый", "ым", "ом"},
    {"ая", "ой", "ой", "ую", "ой", "ой"},
    {"ое", "ого", "ому", "ое", "ым", "ом"},
    {"ые", "ых", "ым", "ые", "ыми", "ых"},
}};
constexpr EndingTable kThirdEndings = {{
    {"ий", "ьего", "ьему", "ий", "ьим", "ьем"},
    {"ья", "ьей", "ьей", "ью", "ьей", "ьей"},
    {"ье", "ьего", "ьему", "ье", "ьим", "ьем"},
    {"ьи", "ьих", "ьим", "ьи", "ьими", "ьих"},
}};

// Stressed stems differ from hard ones only in the masculine nominative and accusative, which end
// in "ой": "втор" gives "второй" there and "второго" in the genitive. The stem "трет" takes the
// soft-sign table: "третий", "третьего", "третья".
std::string_view EndingOf(Endings endings, GrammarCase grammarCase, Gender gender)
{
    const std::size_t g = static_cast<std::size_t>(gender);
    const std::size_t c = Index(grammarCase);
    if (endings == Endings::Third)
        return kThirdEndings[g][c];
    const bool masculineNominative = gender == Gender::Masculine
                                     && (grammarCase == GrammarCase::Nominative || grammarCase == GrammarCase::Accusative);
    if (endings == Endings::Stressed && masculineNominative)
        return "ой";
    return kHardEndings[g][c];
}

// Skips an empty word and puts one space before every word but the first, so empty table cells
// leave no double spaces.
void AppendWord(std::string& out, std::string_view word)
{
    if (word.empty())
        return;
    if (!out.empty())
        out += ' ';
    out.append(word);
}

// A number below a thousand in words, in the case, one and two agreeing with the gender.
void AppendBelowThousand(std::string& out, unsigned number, GrammarCase grammarCase, Gender gender)
{
    const std::size_t c = Index(grammarCase);
    // number must be below 1000, or kHundreds is read past its end. Example: 342, masculine
    // nominative, gives "триста", then "сорок", then "два"; 12 goes straight to kUnits; 0 appends
    // nothing.
    AppendWord(out, kHundreds[number / 100][c]);
    number %= 100;
    if (number >= 20) {
        AppendWord(out, kTens[number / 10][c]);
        number %= 10;
    }
    // One and two take the gender, so 21 feminine gives "двадцать одна" and 2 neuter gives "два";
    // rows 1 and 2 of kUnits are never read.
    if (number == 1)
        AppendWord(out, kOne[static_cast<std::size_t>(gender)][c]);
    else if (number == 2)
        AppendWord(out, gender == Gender::Feminine ? kTwoFeminine[c] : kTwo[c]);
    else if (number > 2)
        AppendWord(out, kUnits[number][c]);
}

// Examples for тысяча in the nominative: 21 gives "тысяча", 3 and 22 give "тысячи", 5, 11 and 12
// give "тысяч", since the teens always take the plural. In the dative 5 gives "тысячам", and 1 in
// the accusative gives "тысячу".
std::string_view OrderNounForm(const OrderNoun& noun, unsigned count, GrammarCase grammarCase)
{
    const std::size_t c = Index(grammarCase);
    const unsigned last = count % 10;
    const bool teen = count % 100 >= 11 && count % 100 <= 19;
    if (last == 1 && !teen)
        return noun.singular[c];
    if (grammarCase != GrammarCase::Nominative && grammarCase != GrammarCase::Accusative)
        return noun.plural[c];
    return last >= 2 && last <= 4 && !teen ? noun.singular[Index(GrammarCase::Genitive)]
                                           : noun.plural[Index(GrammarCase::Genitive)];
}

// A count of a large order with its noun; a thousand or a million alone takes no "one".
void AppendOrder(std::string& out, const OrderNoun& noun, unsigned count, GrammarCase grammarCase)
{
    // A group of zero, such as the thousands of 2'000'005, adds nothing.
    if (count == 0)
        return;
    if (count != 1)
        AppendBelowThousand(out, count, grammarCase, noun.gender);
    AppendWord(out, OrderNounForm(noun, count, grammarCase));
}

} // namespace

// Example: 2'021'005 in the nominative gives "два миллиона двадцать одна тысяча пять".
std::string CardinalWords(std::uint64_t number, GrammarCase grammarCase, Gender gender)
{
    if (number > kMaxNumberWords)
        return {};
    std::string out;
    // Zero alone has a word of its own, while a zero group inside a larger number adds nothing.
    if (number == 0) {
        out = kUnits[0][Index(grammarCase)];
        return out;
    }
    // millions goes through AppendBelowThousand as well, so it must stay below a thousand.
    const auto millions = static_cast<unsigned>(number / 1'000'000);
    const auto thousands = static_cast<unsigned>(number / 1000 % 1000);
    const auto rest = static_cast<unsigned>(number % 1000);
    AppendOrder(out, kMillion, millions, grammarCase);
    AppendOrder(out, kThousand, thousands, grammarCase);
    AppendBelowThousand(out, rest, grammarCase, gender);
    return out;
}

// Example: 1984, masculine nominative: above is 1000, said "тысяча"; the rest, 984, adds
// "девятьсот", "восемьдесят" and the ordinal "четвёртый".
std::string OrdinalWords(std::uint64_t number, GrammarCase grammarCase, Gender gender)
{
    if (number > kMaxNumberWords)
        return {};
    const auto rest = static_cast<unsigned>(number % 1000);
    const std::uint64_t above = number - rest;
    std::string out;
    auto ordinal = [&](std::string_view stem, Endings endings) {
        if (!out.empty())
            out += ' ';
        out.append(stem).append(EndingOf(endings, grammarCase, gender));
    };
    if (number == 0) {
        ordinal(kUnitOrdinals[0].stem, kUnitOrdinals[0].endings);
        return out;
    }
    // Example: 2000 has count 2, said in the genitive "двух", plus "тысячн", which gives
    // "двухтысячный"; 25'000 joins "двадцати пяти" without its space into "двадцатипятитысячный";
    // 1000 has count 1 and gives "тысячный".
    if (rest == 0) {
        // "тысячный", "двухтысячный", "миллионный": the count joined to the order's ordinal.
        const bool millions = number % 1'000'000 == 0;
        const std::uint64_t order = millions ? 1'000'000 : 1000;
        const std::uint64_t count = number / order % 1000;
        // before is what lies above the counted order: for 1'002'000, with order 1000, it is
        // 1'000'000, said "миллион" ahead of "двухтысячный".
        const std::uint64_t before = number - number % (order * 1000);
        out = before != 0 ? CardinalWords(before, GrammarCase::Nominative) : "";
        std::string stem = count == 1 ? "" : CardinalWords(count, GrammarCase::Genitive);
        std::erase(stem, ' ');
        // The genitive of a hundred is "ста", but the compound is "стотысячный".
        if (count == 100)
            stem = "сто";
        stem += millions ? "миллионн" : "тысячн";
        ordinal(stem, Endings::Hard);
        return out;
    }
    // Everything above the last three digits stays a nominative cardinal: 2021 gives "две тысячи"
    // and then "двадцать первый".
    if (above != 0)
        out = CardinalWords(above, GrammarCase::Nominative);
    const unsigned hundreds = rest / 100;
    const unsigned belowHundred = rest % 100;
    // rest is not zero here, so hundreds is above zero: 300 gives "трёхсот" plus "ый".
    if (belowHundred == 0) {
        ordinal(kHundredOrdinals[hundreds], Endings::Hard);
        return out;
    }
    // Hundreds before a rest that is not round stay a cardinal: 105 gives "сто пятый".
    if (hundreds != 0)
        AppendWord(out, kHundreds[hundreds][Index(GrammarCase::Nominative)]);
    if (belowHundred < 20) {
        ordinal(kUnitOrdinals[belowHundred].stem, kUnitOrdinals[belowHundred].endings);
        return out;
    }
    // Round tens take their own stem: 40 gives "сороковой" through its stressed endings.
    if (belowHundred % 10 == 0) {
        ordinal(kTenOrdinals[belowHundred / 10].stem, kTenOrdinals[belowHundred / 10].endings);
        return out;
    }
    // The tens are said as a cardinal and only the unit becomes an ordinal: 53 gives "пятьдесят
    // третий".
    AppendWord(out, kTens[belowHundred / 10][Index(GrammarCase::Nominative)]);
    ordinal(kUnitOrdinals[belowHundred % 10].stem, kUnitOrdinals[belowHundred % 10].endings);
    return out;
}

} // namespace sermora
