#include "spoken/SpokenPasses.h"

#include "spoken/Grammar.h"

#include <array>
#include <optional>

namespace sermora {

namespace {

// Years and days are read as ordinals up to here; longer numbers stay as espeak-ng reads them.
constexpr std::uint64_t kMaxYear = 2999;
constexpr std::size_t kMaxDigits = 9;

std::optional<std::uint64_t> ValueOf(std::string_view digits)
{
    if (digits.empty() || digits.size() > kMaxDigits || (digits.size() > 1 && digits.front() == '0'))
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char digit : digits)
        value = value * 10 + static_cast<std::uint64_t>(digit - '0');
    return value;
}

std::optional<std::uint64_t> NumberAt(const LineWork& work, std::size_t i)
{
    if (i == kNoToken || i >= work.Count() || work.Kind(i) != TokenKind::Digits || !work.Free(i, i + 1))
        return std::nullopt;
    return ValueOf(work.Text(i));
}

std::optional<GrammarCase> PrepositionBefore(const LineWork& work, std::size_t i)
{
    const std::size_t before = work.Previous(i);
    if (!work.IsWord(before))
        return std::nullopt;
    return PrepositionCase(work.Lower(before));
}

// Whether tokens `i` and `i + 1` are the word `word` and its full stop ("г.").
bool IsAbbreviation(const LineWork& work, std::size_t i, std::string_view word)
{
    return work.IsWord(i) && work.Lower(i) == word && work.Is(i + 1, '.') && work.Free(i, i + 2);
}

// How a number with a case ending ("17-го", "70-х") is read.
enum class Reading : unsigned char { Ordinal, Cardinal, Open }; // Open: "-й", told by what is around it
struct CaseEnding {
    std::string_view ending;
    Reading reading;
    GrammarCase grammarCase;
    Gender gender;
};
constexpr std::array<CaseEnding, 31> kCaseEndings = {{
    {"го", Reading::Ordinal, GrammarCase::Genitive, Gender::Masculine},
    {"ого", Reading::Ordinal, GrammarCase::Genitive, Gender::Masculine},
    {"его", Reading::Ordinal, GrammarCase::Genitive, Gender::Masculine},
    {"му", Reading::Ordinal, GrammarCase::Dative, Gender::Masculine},
    {"ому", Reading::Ordinal, GrammarCase::Dative, Gender::Masculine},
    {"ему", Reading::Ordinal, GrammarCase::Dative, Gender::Masculine},
    {"м", Reading::Ordinal, GrammarCase::Prepositional, Gender::Masculine},
    {"ом", Reading::Ordinal, GrammarCase::Prepositional, Gender::Masculine},
    {"ем", Reading::Ordinal, GrammarCase::Prepositional, Gender::Masculine},
    {"ым", Reading::Ordinal, GrammarCase::Instrumental, Gender::Masculine},
    {"им", Reading::Ordinal, GrammarCase::Instrumental, Gender::Masculine},
    {"й", Reading::Open, GrammarCase::Nominative, Gender::Masculine},
    {"ый", Reading::Ordinal, GrammarCase::Nominative, Gender::Masculine},
    {"ий", Reading::Ordinal, GrammarCase::Nominative, Gender::Masculine},
    {"ой", Reading::Open, GrammarCase::Nominative, Gender::Masculine},
    {"я", Reading::Ordinal, GrammarCase::Nominative, Gender::Feminine},
    {"ая", Reading::Ordinal, GrammarCase::Nominative, Gender::Feminine},
    {"ья", Reading::Ordinal, GrammarCase::Nominative, Gender::Feminine},
    {"ю", Reading::Ordinal, GrammarCase::Accusative, Gender::Feminine},
    {"ую", Reading::Ordinal, GrammarCase::Accusative, Gender::Feminine},
    {"е", Reading::Ordinal, GrammarCase::Nominative, Gender::Neuter},
    {"ое", Reading::Ordinal, GrammarCase::Nominative, Gender::Neuter},
    {"ье", Reading::Ordinal, GrammarCase::Nominative, Gender::Neuter},
    {"ые", Reading::Ordinal, GrammarCase::Nominative, Gender::Plural},
    {"х", Reading::Ordinal, GrammarCase::Genitive, Gender::Plural},
    {"ых", Reading::Ordinal, GrammarCase::Genitive, Gender::Plural},
    {"их", Reading::Ordinal, GrammarCase::Genitive, Gender::Plural},
    {"ыми", Reading::Ordinal, GrammarCase::Instrumental, Gender::Plural},
    {"ти", Reading::Cardinal, GrammarCase::Genitive, Gender::Masculine},
    {"ми", Reading::Cardinal, GrammarCase::Genitive, Gender::Masculine},
    {"ью", Reading::Cardinal, GrammarCase::Instrumental, Gender::Masculine},
}};

const CaseEnding* CaseEndingOf(std::string_view lowerWord)
{
    for (const CaseEnding& ending : kCaseEndings) {
        if (ending.ending == lowerWord)
            return &ending;
    }
    return nullptr;
}

// The form of the year, century or part noun at token `i`, if it is one.
std::optional<NounForm> NounAt(const LineWork& work, std::size_t i, std::optional<GrammarCase> preposition)
{
    if (!work.IsWord(i))
        return std::nullopt;
    for (const CountedNoun noun : {CountedNoun::Year, CountedNoun::Century, CountedNoun::Part}) {
        if (const std::optional<NounForm> form = CountedNounForm(noun, work.Lower(i), preposition))
            return form;
    }
    return std::nullopt;
}

bool IsTwoToFour(std::uint64_t number)
{
    return number % 10 >= 2 && number % 10 <= 4 && !(number % 100 >= 12 && number % 100 <= 14);
}

// How a number with a case ending is read: as a cardinal or an ordinal, in its case and gender.
struct EndingReading {
    Reading reading;
    GrammarCase grammarCase;
    Gender gender;
};

// "17-го", "70-х годах", "5-й", "20-ти": how the number whose ending is token `ending` is read,
// or nothing for an ending it does not know; the preposition is the one before token `first`,
// the first number of those joined to it ("в 50–60-х").
std::optional<EndingReading> ReadingOfEnding(const LineWork& work, std::size_t ending, std::size_t first)
{
    const CaseEnding* known = CaseEndingOf(work.Lower(ending));
    if (known == nullptr)
        return std::nullopt;
    const std::optional<GrammarCase> preposition = PrepositionBefore(work, first);
    EndingReading reading{known->reading, known->grammarCase, known->gender};
    if (known->reading == Reading::Cardinal)
        return reading;
    reading.reading = Reading::Ordinal;
    const std::optional<NounForm> noun = NounAt(work, work.Next(ending), preposition);
    if (noun) {
        // The noun settles what the ending leaves open: "-м" is "сорок седьмом году" and
        // "семидесятым годам", "-е" "пятое" and "семидесятые годы".
        reading.grammarCase = noun->grammarCase;
        reading.gender = noun->plural ? Gender::Plural : noun->gender;
    } else if (known->reading == Reading::Open && preposition) {
        // "в 5-й главе", "к 3-й роте": a feminine noun after a preposition.
        reading.grammarCase = *preposition;
        reading.gender = Gender::Feminine;
    } else if (reading.gender == Gender::Plural && preposition == GrammarCase::Prepositional) {
        reading.grammarCase = GrammarCase::Prepositional; // "в 70-х"
    }
    // "2-х", "3-х" are "двух", "трёх"; "70-х" "семидесятых".
    if (known->ending == "х")
        reading.reading = Reading::Open;
    return reading;
}

std::string WordsOf(std::uint64_t number, const EndingReading& reading)
{
    if (reading.reading == Reading::Cardinal
        || (reading.reading == Reading::Open && reading.gender == Gender::Plural && IsTwoToFour(number)))
        return CardinalWords(number, reading.grammarCase);
    return OrdinalWords(number, reading.grammarCase, reading.gender);
}

// A form of "год" or its abbreviation after a year: its case, and the tokens it takes.
struct YearNoun {
    GrammarCase grammarCase;
    bool plural;
    std::size_t first;
    std::size_t end;
    bool abbreviated; // "г.", "гг.": read as the form of "год" in that case
};

std::optional<YearNoun> YearNounAt(const LineWork& work, std::size_t i, std::optional<GrammarCase> preposition)
{
    if (i == kNoToken || !work.Free(i, i + 1))
        return std::nullopt;
    if (IsAbbreviation(work, i, "г") || IsAbbreviation(work, i, "гг")) {
        // Years without a preposition: "года" after a noun ("войны 1812 г."), but "годы" for a
        // span set apart ("(65–8 гг. до н. э.)").
        const bool plural = work.Lower(i) == "гг";
        GrammarCase grammarCase = plural ? GrammarCase::Nominative : GrammarCase::Genitive;
        if (preposition == GrammarCase::Prepositional || preposition == GrammarCase::Dative)
            grammarCase = *preposition;
        return YearNoun{grammarCase, plural, i, i + 2, true};
    }
    if (!work.IsWord(i))
        return std::nullopt;
    const std::optional<NounForm> form = CountedNounForm(CountedNoun::Year, work.Lower(i), preposition);
    if (!form)
        return std::nullopt;
    return YearNoun{form->grammarCase, form->plural, i, i + 1, false};
}

std::string YearNounWord(GrammarCase grammarCase, bool plural)
{
    static constexpr std::array<std::string_view, 6> singular = {"год", "года", "году", "год", "годом", "году"};
    static constexpr std::array<std::string_view, 6> pluralForms = {"годы", "годов", "годам", "годы", "годами", "годах"};
    return std::string((plural ? pluralForms : singular)[static_cast<std::size_t>(grammarCase)]);
}

bool IsJoiner(const LineWork& work, std::size_t i)
{
    if (i >= work.Count())
        return false;
    return work.LowerIs(i, {"и", "или"}) || work.Is(i, '-') || work.Text(i) == "\u2013" || work.Text(i) == "\u2014";
}

// "17-го", "в 70-х годах", and with them the number joined before ("50–60-х") and the
// abbreviation of "год" after ("60-х гг.").
void SayCaseEndings(LineWork& work)
{
    for (std::size_t i = 0; i + 2 < work.Count(); ++i) {
        const std::optional<std::uint64_t> number = NumberAt(work, i);
        if (!number || !work.Is(i + 1, '-') || work.Kind(i + 2) != TokenKind::Cyrillic || !work.Free(i, i + 3))
            continue;
        const std::size_t joiner = work.Previous(i);
        std::size_t before = IsJoiner(work, joiner) ? work.Previous(joiner) : kNoToken;
        const std::optional<std::uint64_t> first = NumberAt(work, before);
        if (!first)
            before = kNoToken;
        const std::optional<EndingReading> reading = ReadingOfEnding(work, i + 2, first ? before : i);
        if (!reading)
            continue;
        work.Say(i, i + 3, WordsOf(*number, *reading));
        if (first)
            work.Say(before, before + 1, WordsOf(*first, *reading));
        const std::size_t after = work.Next(i + 2);
        const bool plural = reading->gender == Gender::Plural;
        if (after != kNoToken && (IsAbbreviation(work, after, "гг") || IsAbbreviation(work, after, "г")))
            work.Say(after, after + 2, YearNounWord(reading->grammarCase, plural || work.Lower(after) == "гг"));
        i += 2;
    }
}

// "в 1812 году", "1812 и 1813 годов", "к 1700 г.": each year an ordinal in the noun's case.
void SayYears(LineWork& work)
{
    for (std::size_t i = 0; i < work.Count(); ++i) {
        if (!NumberAt(work, i))
            continue;
        std::vector<std::size_t> years{i};
        std::size_t after = work.Next(i);
        while (IsJoiner(work, after) && NumberAt(work, work.Next(after))) {
            years.push_back(work.Next(after));
            after = work.Next(years.back());
        }
        const std::optional<YearNoun> noun = YearNounAt(work, after, PrepositionBefore(work, i));
        if (!noun) {
            i = years.back();
            continue;
        }
        bool allYears = true;
        for (const std::size_t year : years)
            allYears = allYears && *NumberAt(work, year) <= kMaxYear;
        if (!allYears) {
            i = years.back();
            continue;
        }
        for (const std::size_t year : years)
            work.Say(year, year + 1, OrdinalWords(*NumberAt(work, year), noun->grammarCase, Gender::Masculine));
        if (noun->abbreviated)
            work.Say(noun->first, noun->end, YearNounWord(noun->grammarCase, noun->plural || years.size() > 1));
        i = noun->end - 1;
    }
}

// The case of a day's number: what the preposition or the verb before it asks, else the
// genitive of a date ("2 июня": "второго июня").
GrammarCase DayCase(const LineWork& work, std::size_t day)
{
    const std::size_t before = work.Previous(day);
    if (!work.IsWord(before))
        return GrammarCase::Genitive;
    if (work.LowerIs(before, {"было", "сегодня", "наступило", "настало", "наступает", "наступит", "стояло", "пришло"}))
        return GrammarCase::Nominative;
    if (work.LowerIs(before, {"к", "ко"}))
        return GrammarCase::Dative;
    if (work.LowerIs(before, {"на", "по", "про", "через"}))
        return GrammarCase::Accusative; // "на пятое мая", "по двадцать четвёртое февраля"
    return GrammarCase::Genitive;
}

// "2 июня", "до 24 февраля 1774 года", "19 окт. 1836": the day an ordinal of "число", the year
// after the month an ordinal in the genitive.
void SayDates(LineWork& work)
{
    for (std::size_t i = 0; i < work.Count(); ++i) {
        const std::optional<std::uint64_t> day = NumberAt(work, i);
        const std::size_t month = work.Next(i);
        if (!day || *day == 0 || *day > 31 || month == kNoToken || month != i + 2 || !work.IsWord(month)
            || !work.Free(month, month + 1))
            continue;
        const int monthNumber = MonthOf(work.Lower(month));
        const bool abbreviated = monthNumber != 0 && work.Lower(month) != MonthGenitive(monthNumber);
        if (monthNumber == 0 || (abbreviated && !work.Is(month + 1, '.')))
            continue;
        work.Say(i, i + 1, OrdinalWords(*day, DayCase(work, i), Gender::Neuter));
        std::size_t end = month + 1;
        if (abbreviated) {
            work.Say(month, month + 2, std::string(MonthGenitive(monthNumber)));
            end = month + 2;
        }
        const std::size_t year = end < work.Count() && work.Kind(end) == TokenKind::Space ? end + 1 : kNoToken;
        const std::optional<std::uint64_t> yearNumber = NumberAt(work, year);
        if (yearNumber && *yearNumber <= kMaxYear && work.Text(year).size() >= 3) {
            work.Say(year, year + 1, OrdinalWords(*yearNumber, GrammarCase::Genitive, Gender::Masculine));
            const std::size_t after = work.Next(year);
            if (after != kNoToken && after == year + 2 && IsAbbreviation(work, after, "г"))
                work.Say(after, after + 2, "года");
        }
        i = end - 1;
    }
}

} // namespace

void SayNumbers(LineWork& work)
{
    if (!work.Holds(kHoldsDigits))
        return;
    SayCaseEndings(work);
    SayDates(work);
    SayYears(work);
}

} // namespace sermora
