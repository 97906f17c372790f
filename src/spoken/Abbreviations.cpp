#include "spoken/SpokenPasses.h"

#include "spoken/Grammar.h"
#include "spoken/Letters.h"
#include "spoken/RussianLetters.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace sermora {

namespace {

// The bytes of the longest word of an abbreviation with a full stop ("напр", "проч").
constexpr std::size_t kLongestWord = 8;

// "т. е.": two letters, each with its full stop, a space between them or none.
struct PairAbbreviation {
    std::string_view first;
    std::string_view second;
    std::string_view spoken;
};
constexpr std::array<PairAbbreviation, 6> kPairs = {{
    {"т", "е", "то есть"},
    {"т", "д", "так далее"},
    {"т", "п", "тому подобное"},
    {"т", "к", "так как"},
    {"т", "о", "таким образом"},
    {"н", "э", "нашей эры"},
}};

// A word with its full stop that reads the same wherever it stands.
struct WordAbbreviation {
    std::string_view word;
    std::string_view spoken;
    bool afterAnd; // only after "и" ("и др."), where it cannot be a name's initial
};
constexpr std::array<WordAbbreviation, 6> kWords = {{
    {"см", "смотри", false},
    {"напр", "например", false},
    {"др", "другие", true},
    {"пр", "прочее", true},
    {"проч", "прочее", true},
    {"тов", "товарищ", false},
}};

// Words with a full stop that SayWord reads by what stands around them: a count, a name, a number.
constexpr std::array<std::string_view, 4> kWordsInContext = {"руб", "коп", "ул", "д"};

// "г-н", "г-жа" in their cases.
struct TitleAbbreviation {
    std::string_view ending;
    std::string_view spoken;
};
constexpr std::array<TitleAbbreviation, 10> kTitles = {{
    {"н", "господин"},   {"на", "господина"}, {"ну", "господину"}, {"ном", "господином"}, {"не", "господине"},
    {"жа", "госпожа"},   {"жи", "госпожи"},   {"же", "госпоже"},   {"жу", "госпожу"},     {"жой", "госпожой"},
}};

// Whether tokens from `i` are the letter `letter` and its full stop.
bool IsLetterWithStop(const LineWork& work, std::size_t i, std::string_view letter)
{
    return work.IsWord(i) && work.Lower(i) == letter && work.Is(i + 1, '.');
}

// The end of "т. е." or "т.е." at `i`, or kNoToken.
std::size_t PairEnd(const LineWork& work, std::size_t i, const PairAbbreviation& pair)
{
    if (!IsLetterWithStop(work, i, pair.first))
        return kNoToken;
    std::size_t second = i + 2;
    if (second < work.Count() && work.Kind(second) == TokenKind::Space)
        ++second;
    // "т. е.", never the start of "т. ел".
    if (!IsLetterWithStop(work, second, pair.second) || work.IsWord(second + 2))
        return kNoToken;
    return second + 2;
}

// The form of "рубль" or "копейка" after a count: "1 руб." is "рубль", "3 коп." "копейки".
std::string_view MoneyWord(std::string_view unit, std::string_view count)
{
    const int last = count.back() - '0';
    const int tens = count.size() >= 2 ? count[count.size() - 2] - '0' : 0;
    const int form = tens == 1 ? 2 : last == 1 ? 0 : last >= 2 && last <= 4 ? 1 : 2;
    static constexpr std::array<std::string_view, 3> rubles = {"рубль", "рубля", "рублей"};
    static constexpr std::array<std::string_view, 3> kopecks = {"копейка", "копейки", "копеек"};
    return unit == "руб" ? rubles[static_cast<std::size_t>(form)] : kopecks[static_cast<std::size_t>(form)];
}

// "ул." before a name, in the case its preposition asks: "на ул. Садовой" is "на улице".
std::string_view StreetWord(const LineWork& work, std::size_t i)
{
    const std::size_t before = work.Previous(i);
    const std::optional<GrammarCase> preposition = work.IsWord(before) ? PrepositionCase(work.Lower(before)) : std::nullopt;
    if (preposition == GrammarCase::Prepositional || preposition == GrammarCase::Dative)
        return "улице";
    if (preposition == GrammarCase::Genitive)
        return "улицы";
    return "улица";
}

bool SayPair(LineWork& work, std::size_t i)
{
    for (const PairAbbreviation& pair : kPairs) {
        const std::size_t end = PairEnd(work, i, pair);
        if (end != kNoToken && work.Free(i, end)) {
            work.Say(i, end, std::string(pair.spoken));
            return true;
        }
    }
    return false;
}

bool SayWord(LineWork& work, std::size_t i)
{
    if (!work.IsWord(i) || !work.Is(i + 1, '.') || work.IsWord(i + 2) || !work.Free(i, i + 2))
        return false;
    const std::string_view word = work.Lower(i);
    const std::size_t before = work.Previous(i);
    const std::size_t after = work.Next(i + 1);
    for (const WordAbbreviation& abbreviation : kWords) {
        if (abbreviation.word != word || (abbreviation.afterAnd && !work.LowerIs(before, {"и"})))
            continue;
        // "5 см." is centimetres, read as espeak-ng reads them.
        if (word == "см" && before != kNoToken && work.Kind(before) == TokenKind::Digits)
            return false;
        work.Say(i, i + 2, std::string(abbreviation.spoken));
        return true;
    }
    const bool count = before != kNoToken && work.Kind(before) == TokenKind::Digits;
    if ((word == "руб" || word == "коп") && count) {
        work.Say(i, i + 2, std::string(MoneyWord(word, work.Text(before))));
        return true;
    }
    const bool nameAfter = after != kNoToken && work.IsWord(after) && work.tokens[after].capital;
    if (word == "ул" && nameAfter) {
        work.Say(i, i + 2, std::string(StreetWord(work, i)));
        return true;
    }
    const bool numberAfter = after != kNoToken && work.Kind(after) == TokenKind::Digits;
    if (word == "д" && numberAfter && !work.tokens[i].capital) {
        work.Say(i, i + 2, "дом");
        return true;
    }
    return false;
}

// "г-н", "г-жи".
bool SayTitle(LineWork& work, std::size_t i)
{
    if (!work.LowerIs(i, {"г"}) || !work.Is(i + 1, '-') || !work.IsWord(i + 2) || !work.Free(i, i + 3))
        return false;
    for (const TitleAbbreviation& title : kTitles) {
        if (work.Lower(i + 2) == title.ending) {
            work.Say(i, i + 3, std::string(title.spoken));
            return true;
        }
    }
    return false;
}

// "Да-с", "Нуте-с", "слушаю-с": the particle joined to its word, as it is said.
bool SayParticle(LineWork& work, std::size_t i)
{
    if (work.Kind(i) != TokenKind::Cyrillic || !work.Is(i + 1, '-') || !work.Free(i, i + 3) || i + 2 >= work.Count()
        || work.Text(i + 2) != "с" || work.IsWord(i + 3) || work.Is(i + 3, '-'))
        return false;
    if (i > 0 && work.Is(i - 1, '-'))
        return false; // "кто-то-с" is no such word
    work.Say(i, i + 3, std::string(work.Text(i)) + "с");
    return true;
}

// A word of at most four letters А to я, whatever their case, as a number: five bits a letter
// after the count of them; 0 for any other word. A word is looked at so before each full stop
// of a text.
constexpr std::uint32_t ShortWordKey(std::string_view word)
{
    if (word.empty() || word.size() > kLongestWord || word.size() % 2 != 0)
        return 0;
    auto key = static_cast<std::uint32_t>(word.size() / 2);
    for (std::size_t at = 0; at < word.size(); at += 2) {
        const unsigned letter = RussianLetterAt(word, at);
        if (letter >= 32)
            return 0; // ё, or no letter А to я
        key = key << 5 | letter;
    }
    return key;
}

// The words that SayPair and SayWord read before a full stop.
constexpr auto kWordsBeforeStop = [] {
    std::array<std::uint32_t, kPairs.size() + kWords.size() + kWordsInContext.size()> keys{};
    std::size_t i = 0;
    for (const PairAbbreviation& pair : kPairs)
        keys[i++] = ShortWordKey(pair.first);
    for (const WordAbbreviation& word : kWords)
        keys[i++] = ShortWordKey(word.word);
    for (const std::string_view word : kWordsInContext)
        keys[i++] = ShortWordKey(word);
    return keys;
}();
static_assert(std::ranges::find(kWordsBeforeStop, 0u) == kWordsBeforeStop.end(), "a word longer than kLongestWord");

} // namespace

bool MayAbbreviate(std::string_view before, std::string_view rest)
{
    const std::uint32_t word = ShortWordKey(before);
    if (rest.starts_with('-'))
        return !before.empty() && (rest.substr(1).starts_with("с") || word == ShortWordKey("г")); // "слушаю-с", "г-н"
    return rest.starts_with('.') && word != 0 && std::ranges::find(kWordsBeforeStop, word) != kWordsBeforeStop.end();
}

void SayAbbreviations(LineWork& work)
{
    if (!work.Holds(kHoldsStop | kHoldsHyphen))
        return;
    for (std::size_t i = 0; i < work.Count(); ++i) {
        // Every abbreviation is a word with its hyphen, or a short word with its full stop.
        const bool hyphen = work.Is(i + 1, '-');
        const bool stop = work.Is(i + 1, '.') && work.tokens[i].end - work.tokens[i].begin <= kLongestWord;
        if ((!hyphen && !stop) || !work.IsWord(i) || !work.Free(i, i + 1))
            continue;
        if (hyphen && !SayTitle(work, i))
            SayParticle(work, i);
        else if (stop && !SayPair(work, i))
            SayWord(work, i);
    }
}

} // namespace sermora
