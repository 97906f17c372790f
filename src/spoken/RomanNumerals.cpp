/*
 * Reads Roman numerals of a line as Russian ordinal words that agree with the words around them.
 * SayRomanNumerals walks the tokens and takes each Latin token that RomanValue accepts and no
 * earlier pass changed. It tries three readings in turn: a heading that is the numeral alone, then
 * the word before it ("Глава XII", a ruler such as "Екатерины II"), then the noun after it (a
 * century in full or as "в."/"вв.", or a counted noun), with the case set by a preposition before
 * the numeral. A numeral none of these fits stays as printed.
 */
#include "spoken/SpokenPasses.h"

#include "spoken/Grammar.h"
#include "spoken/Letters.h"

#include <array>
#include <optional>

namespace sermora {

namespace {

// A numeral's piece and its value; kRomanSymbols lists them from the largest down, with the
// subtractive pairs between, which both the greedy writing and the reading below rely on.
struct RomanSymbol {
    std::string_view text;
    unsigned value;
};
constexpr std::array<RomanSymbol, 13> kRomanSymbols = {{
    {"M", 1000}, {"CM", 900}, {"D", 500}, {"CD", 400}, {"C", 100}, {"XC", 90}, {"L", 50},
    {"XL", 40},  {"X", 10},   {"IX", 9},  {"V", 5},    {"IV", 4},  {"I", 1},
}};

// Writes `value` greedily from the largest symbol: 1994 takes M (994 left), CM (94), XC (4), IV,
// giving "MCMXCIV"; 0 gives an empty string.
std::string RomanOf(unsigned value)
{
    std::string numeral;
    for (const RomanSymbol& symbol : kRomanSymbols) {
        for (; value >= symbol.value; value -= symbol.value)
            numeral += symbol.text;
    }
    return numeral;
}

// The value of a Roman numeral in capitals written as numerals are ("XIV", never "IIII"), 1 to
// 3999; nothing for any other word.
std::optional<std::uint64_t> RomanValue(std::string_view word)
{
    // No numeral of 1 to 3999 as written here has more than 15 letters (MMMDCCCLXXXVIII, 3888), so
    // longer words are turned away before reading.
    if (word.empty() || word.size() > 15)
        return std::nullopt;
    unsigned value = 0;
    std::string_view rest = word;
    // Reads greedily in the order of RomanOf; a symbol out of order, as the M of "IM", stays in
    // `rest` because the loop has passed M by then.
    for (const RomanSymbol& symbol : kRomanSymbols) {
        while (rest.starts_with(symbol.text)) {
            value += symbol.value;
            rest.remove_prefix(symbol.text.size());
        }
    }
    // The round trip turns away spellings that read to a value but are not how it is written:
    // "IIII" reads as 4, yet RomanOf(4) is "IV". 4000 round-trips as "MMMM", hence the separate
    // bound.
    if (!rest.empty() || value == 0 || value > 3999 || RomanOf(value) != word)
        return std::nullopt;
    return value;
}

// The value of token `i` as a Roman numeral, only for a Latin token still free, so a numeral
// already said is not read again.
std::optional<std::uint64_t> NumeralAt(const LineWork& work, std::size_t i)
{
    if (i >= work.Count() || work.Kind(i) != TokenKind::Latin || !work.Free(i, i + 1))
        return std::nullopt;
    return RomanValue(work.Text(i));
}

// A ruler's name and how it declines.
enum class Declension : unsigned char {
    Hard,     // "Пётр", "Людовик": Петра, Петру, Петром, Петре
    Soft,     // "Николай": Николая, Николаю, Николаем, Николае
    SoftI,    // "Василий": Василия, Василию, Василием, Василии
    FemaleA,  // "Екатерина": Екатерины, Екатерине, Екатерину, Екатериной
    FemaleIa, // "Мария": Марии, Марию, Марией
};
struct Ruler {
    std::string_view name;
    std::string_view stem; // of the cases but the nominative
    Declension declension;
};
// Names are listed with ё and with е ("Пётр" and "Петр") so either print is found; each
// Declension's value picks its row of kRulerEndings, so the enum and the rows must stay in the
// same order.
constexpr std::array<Ruler, 52> kRulers = {{
    {"Пётр", "Петр", Declension::Hard},          {"Петр", "Петр", Declension::Hard},
    {"Павел", "Павл", Declension::Hard},         {"Лев", "Льв", Declension::Hard},
    {"Иван", "Иван", Declension::Hard},          {"Иоанн", "Иоанн", Declension::Hard},
    {"Александр", "Александр", Declension::Hard}, {"Константин", "Константин", Declension::Hard},
    {"Фёдор", "Фёдор", Declension::Hard},        {"Федор", "Федор", Declension::Hard},
    {"Борис", "Борис", Declension::Hard},        {"Михаил", "Михаил", Declension::Hard},
    {"Ярослав", "Ярослав", Declension::Hard},    {"Всеволод", "Всеволод", Declension::Hard},
    {"Людовик", "Людовик", Declension::Hard},    {"Карл", "Карл", Declension::Hard},
    {"Генрих", "Генрих", Declension::Hard},      {"Фридрих", "Фридрих", Declension::Hard},
    {"Вильгельм", "Вильгельм", Declension::Hard}, {"Наполеон", "Наполеон", Declension::Hard},
    {"Георг", "Георг", Declension::Hard},        {"Густав", "Густав", Declension::Hard},
    {"Эдуард", "Эдуард", Declension::Hard},      {"Ричард", "Ричард", Declension::Hard},
    {"Филипп", "Филипп", Declension::Hard},      {"Франциск", "Франциск", Declension::Hard},
    {"Франц", "Франц", Declension::Hard},        {"Иосиф", "Иосиф", Declension::Hard},
    {"Леопольд", "Леопольд", Declension::Hard},  {"Фердинанд", "Фердинанд", Declension::Hard},
    {"Людвиг", "Людвиг", Declension::Hard},      {"Оттон", "Оттон", Declension::Hard},
    {"Сигизмунд", "Сигизмунд", Declension::Hard}, {"Стефан", "Стефан", Declension::Hard},
    {"Владислав", "Владислав", Declension::Hard}, {"Казимир", "Казимир", Declension::Hard},
    {"Христиан", "Христиан", Declension::Hard},  {"Яков", "Яков", Declension::Hard},
    {"Климент", "Климент", Declension::Hard},    {"Рудольф", "Рудольф", Declension::Hard},
    {"Николай", "Никола", Declension::Soft},     {"Алексей", "Алексе", Declension::Soft},
    {"Андрей", "Андре", Declension::Soft},       {"Василий", "Васили", Declension::SoftI},
    {"Дмитрий", "Дмитри", Declension::SoftI},    {"Юрий", "Юри", Declension::SoftI},
    {"Григорий", "Григори", Declension::SoftI},  {"Пий", "Пи", Declension::SoftI},
    {"Екатерина", "Екатерин", Declension::FemaleA}, {"Анна", "Анн", Declension::FemaleA},
    {"Елизавета", "Елизавет", Declension::FemaleA}, {"Мария", "Мари", Declension::FemaleIa},
}};

// The endings of the genitive, dative, accusative, instrumental and prepositional.
constexpr std::array<std::array<std::string_view, 5>, 5> kRulerEndings = {{
    {"а", "у", "а", "ом", "е"},
    {"я", "ю", "я", "ем", "е"},
    {"я", "ю", "я", "ем", "и"},
    {"ы", "е", "у", "ой", "е"},
    {"и", "и", "ю", "ей", "и"},
}};

// The case and gender of a ruler's name as printed ("Екатерины": genitive, feminine); the
// accusative of a man is his genitive, as the ordinal after it is ("Петра Первого").
std::optional<std::pair<GrammarCase, Gender>> RulerForm(std::string_view word)
{
    // In the order of kRulerEndings' columns, so column c of a row is the case cases[c].
    static constexpr std::array<GrammarCase, 5> cases = {GrammarCase::Genitive, GrammarCase::Dative,
                                                         GrammarCase::Accusative, GrammarCase::Instrumental,
                                                         GrammarCase::Prepositional};
    for (const Ruler& ruler : kRulers) {
        const bool female = ruler.declension == Declension::FemaleA || ruler.declension == Declension::FemaleIa;
        const Gender gender = female ? Gender::Feminine : Gender::Masculine;
        // The nominative needs its own check: its ending, as in "Пётр" or "Николай", is none of
        // the five in kRulerEndings.
        if (word == ruler.name)
            return std::pair{GrammarCase::Nominative, gender};
        if (!word.starts_with(ruler.stem))
            continue;
        // What follows the stem must be a whole ending of the ruler's row: "Екатерины" leaves "ы",
        // column 0 of FemaleA, so genitive feminine; "Петрович" leaves "ович", matches nothing,
        // and the loop goes on to the next ruler.
        const std::string_view ending = word.substr(ruler.stem.size());
        const auto& endings = kRulerEndings[static_cast<std::size_t>(ruler.declension)];
        for (std::size_t c = 0; c < endings.size(); ++c) {
            if (endings[c] == ending) {
                // A man's accusative is reported as genitive, the form the ordinal after it takes;
                // in the Hard, Soft and SoftI rows that ending is also the genitive's, which the
                // loop meets first.
                const GrammarCase grammarCase = !female && cases[c] == GrammarCase::Accusative ? GrammarCase::Genitive : cases[c];
                return std::pair{grammarCase, gender};
            }
        }
    }
    return std::nullopt;
}

// The tokens of a numeral's noun after it, "веке" or "в." ("вв."), and how it is read.
struct NounAfter {
    NounForm form;
    std::size_t end = 0;        // the token after the noun
    std::string abbreviation;   // what "в." or "вв." is read as; empty for a noun in full
};

// Reads "в." or "вв." after a numeral as a form of "век". The dot must be the very next token (i +
// 1, not Next), and both tokens must still be free. Without a dative or prepositional preposition
// the form is genitive: "XVIII–XIX вв." has "вв." read as "веков".
std::optional<NounAfter> CenturyAbbreviation(const LineWork& work, std::size_t i, std::optional<GrammarCase> preposition)
{
    if (!work.IsWord(i) || !work.LowerIs(i, {"в", "вв"}) || !work.Is(i + 1, '.') || !work.Free(i, i + 2))
        return std::nullopt;
    const bool plural = work.Lower(i) == "вв";
    GrammarCase grammarCase = GrammarCase::Genitive;
    if (preposition == GrammarCase::Prepositional || preposition == GrammarCase::Dative)
        grammarCase = *preposition;
    // Forms from nominative to prepositional, picked by the case's value through the cast below.
    static constexpr std::array<std::string_view, 6> singular = {"век", "века", "веку", "век", "веком", "веке"};
    static constexpr std::array<std::string_view, 6> pluralForms = {"века", "веков", "векам", "века", "веками", "веках"};
    const std::size_t c = static_cast<std::size_t>(grammarCase);
    return NounAfter{{grammarCase, Gender::Masculine, plural}, i + 2, std::string(plural ? pluralForms[c] : singular[c])};
}

// The noun after a numeral and its form: the century abbreviation first, then a full word of the
// Century or Part kind as CountedNounForm reads it against the preposition. The kNoToken check
// covers Next finding no token.
std::optional<NounAfter> NounAfterNumeral(const LineWork& work, std::size_t i, std::optional<GrammarCase> preposition)
{
    if (i == kNoToken || !work.IsWord(i))
        return std::nullopt;
    if (std::optional<NounAfter> abbreviation = CenturyAbbreviation(work, i, preposition))
        return abbreviation;
    for (const CountedNoun noun : {CountedNoun::Century, CountedNoun::Part}) {
        if (const std::optional<NounForm> form = CountedNounForm(noun, work.Lower(i), preposition))
            return NounAfter{*form, i + 1, {}};
    }
    return std::nullopt;
}

// Whether token `i` links numerals that share one noun: "и", "или", a hyphen, an en dash or an em
// dash. An index past the line is no joiner.
bool IsJoiner(const LineWork& work, std::size_t i)
{
    if (i >= work.Count())
        return false;
    return work.LowerIs(i, {"и", "или"}) || work.Is(i, '-') || work.Text(i) == "\u2013" || work.Text(i) == "\u2014";
}

std::optional<GrammarCase> PrepositionBefore(const LineWork& work, std::size_t i)
{
    const std::size_t before = work.Previous(i);
    if (!work.IsWord(before))
        return std::nullopt;
    return PrepositionCase(work.Lower(before));
}

// "в XIX веке", "XVIII и XIX веков", "II съезд", "в XV в.".
bool SayBeforeNoun(LineWork& work, std::size_t i)
{
    // Gathers the numerals joined to the first: in "XVIII и XIX веков" both numerals enter the
    // list and `after` ends on "веков"; a joined one is taken only if NumeralAt accepts it.
    std::vector<std::size_t> numerals{i};
    std::size_t after = work.Next(i);
    while (IsJoiner(work, after) && NumeralAt(work, work.Next(after))) {
        numerals.push_back(work.Next(after));
        after = work.Next(numerals.back());
    }
    // The preposition is looked for only before the first numeral, and its case holds for all of
    // them.
    const std::optional<NounAfter> noun = NounAfterNumeral(work, after, PrepositionBefore(work, i));
    if (!noun)
        return false;
    const Gender gender = noun->form.gender;
    // Every numeral takes the noun's case and gender. Once said they are no longer free, so the
    // main loop skips the later ones. A full noun stays as printed; only an abbreviation is said.
    for (const std::size_t numeral : numerals)
        work.Say(numeral, numeral + 1, OrdinalWords(*NumeralAt(work, numeral), noun->form.grammarCase, gender));
    if (!noun->abbreviation.empty())
        work.Say(after, noun->end, noun->abbreviation);
    return true;
}

// "Глава XII", "в главе XII", "Пётр I", "Екатерины II": the word before tells the form.
bool SayAfterWord(LineWork& work, std::size_t i)
{
    // Only a Cyrillic word just before the numeral, as Previous finds it, can tell its form.
    const std::size_t before = work.Previous(i);
    if (!work.IsWord(before) || work.Kind(before) != TokenKind::Cyrillic)
        return false;
    const std::uint64_t value = *NumeralAt(work, i);
    // A counted noun before the numeral gives its form from its own ending, with no preposition
    // consulted: in "в главе XII" the word "главе" decides. It is tried before the rulers.
    if (const std::optional<NounForm> part = CountedNounForm(CountedNoun::Part, work.Lower(before), std::nullopt)) {
        work.Say(i, i + 1, OrdinalWords(value, part->grammarCase, part->gender));
        return true;
    }
    if (const auto ruler = RulerForm(work.Text(before))) {
        // A ruler's ordinal is capitalized as part of the name: "Екатерины II" takes the genitive
        // feminine.
        work.Say(i, i + 1, Capitalized(OrdinalWords(value, ruler->first, ruler->second)));
        return true;
    }
    return false;
}

// The token of a heading that is a numeral alone ("XII", "IV."), or kNoToken.
std::size_t HeadingNumeral(const LineWork& work)
{
    // Only heading lines qualify; the whole line must be spaces and one Latin token, with at most
    // a full stop right after it.
    if (work.context.role != LineRole::Heading)
        return kNoToken;
    std::size_t numeral = kNoToken;
    for (std::size_t t = 0; t < work.Count(); ++t) {
        // A dot is skipped only as the token just after the numeral ("IV."); any other token, or a
        // second Latin one, makes the heading more than a numeral.
        if (work.Kind(t) == TokenKind::Space || (numeral != kNoToken && t == numeral + 1 && work.Is(t, '.')))
            continue;
        if (numeral != kNoToken || work.Kind(t) != TokenKind::Latin)
            return kNoToken;
        // Whether this token is a Roman numeral is left to NumeralAt in SayRomanNumerals.
        numeral = t;
    }
    return numeral;
}

} // namespace

void SayRomanNumerals(LineWork& work)
{
    // A line without Latin-script tokens can hold no numeral.
    if (!work.Holds(kHoldsLatin))
        return;
    const std::size_t heading = HeadingNumeral(work);
    for (std::size_t i = 0; i < work.Count(); ++i) {
        const std::optional<std::uint64_t> value = NumeralAt(work, i);
        if (!value)
            continue;
        if (i == heading) {
            // A heading that is a numeral alone is read as a capitalized feminine nominative
            // ordinal.
            work.Say(i, i + 1, Capitalized(OrdinalWords(*value, GrammarCase::Nominative, Gender::Feminine)));
            continue;
        }
        // The word before wins over the noun after; the result of SayBeforeNoun is not needed,
        // since a numeral it cannot place stays as printed.
        if (!SayAfterWord(work, i))
            SayBeforeNoun(work, i);
    }
}

} // namespace sermora
