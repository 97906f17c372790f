#include "spoken/SpokenPasses.h"

#include "spoken/Letters.h"
#include "spoken/YoTable.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace sermora {

namespace {

constexpr std::size_t kMaxLetters = 30;

// Where each word of kYoWords starts, found once.
const std::vector<std::uint32_t>& WordStarts()
{
    static const std::vector<std::uint32_t> starts = [] {
        std::vector<std::uint32_t> list;
        std::uint32_t start = 0;
        for (std::uint32_t at = 0; at < kYoWordsSize; ++at) {
            const char c = kYoWords[at];
            if (c == kYoInBoth || c == kYoInSmall || c == kYoInCapital) {
                list.push_back(start);
                start = at + 1;
            }
        }
        return list;
    }();
    return starts;
}

// The byte of the table for a small Russian letter with е for ё, or nothing for any other.
std::optional<char> TableLetter(char32_t c)
{
    if (c >= 0x430 && c <= 0x44F)
        return static_cast<char>(kYoLetterBase + static_cast<int>(c - 0x430));
    return std::nullopt;
}

bool IsSpellingEnd(char c)
{
    return c == kYoInBoth || c == kYoInSmall || c == kYoInCapital;
}

// Compares the word at `start` of the table, ё read as е, with `key`.
int CompareAt(std::uint32_t start, std::string_view key)
{
    const char e = static_cast<char>(kYoLetterBase + 5);
    for (std::size_t i = 0;; ++i) {
        char c = kYoWords[start + i];
        const bool tableEnd = IsSpellingEnd(c);
        if (tableEnd || i == key.size())
            return tableEnd && i == key.size() ? 0 : tableEnd ? -1 : 1;
        if (c == kYoLetter)
            c = e;
        if (c != key[i])
            return static_cast<unsigned char>(c) < static_cast<unsigned char>(key[i]) ? -1 : 1;
    }
}

// The word of the table spelt `key`, or nothing.
std::optional<std::uint32_t> FindWord(std::string_view key)
{
    const std::vector<std::uint32_t>& starts = WordStarts();
    const auto found = std::lower_bound(starts.begin(), starts.end(), key,
                                        [](std::uint32_t start, std::string_view k) { return CompareAt(start, k) < 0; });
    if (found == starts.end() || CompareAt(*found, key) != 0)
        return std::nullopt;
    return *found;
}

// `word` with ё where the table's word at `start` has it.
std::string WithYo(std::string_view word, std::uint32_t start)
{
    std::string out;
    std::size_t letter = 0;
    for (std::size_t at = 0; at < word.size(); ++letter) {
        const TextChar c = TextCharAt(word, at);
        const bool yo = kYoWords[start + letter] == kYoLetter;
        AppendUtf8Char(yo ? (c.code == 0x415 ? char32_t{0x401} : char32_t{0x451}) : c.code, out);
        at += c.length;
    }
    return out;
}

// The word with ё restored, or nothing where the table does not have it.
std::optional<std::string> Restored(const LineWork& work, std::size_t i)
{
    const std::string_view lower = work.Lower(i);
    std::string key;
    bool hasE = false;
    for (std::size_t at = 0; at < lower.size();) {
        const TextChar c = TextCharAt(lower, at);
        const std::optional<char> letter = TableLetter(c.code);
        if (!letter || key.size() == kMaxLetters)
            return std::nullopt; // ё already, a stress mark, another script
        hasE = hasE || c.code == 0x435;
        key += *letter;
        at += c.length;
    }
    if (!hasE)
        return std::nullopt;
    const std::optional<std::uint32_t> start = FindWord(key);
    if (!start)
        return std::nullopt;
    const char spelling = kYoWords[*start + key.size()];
    const bool capital = work.tokens[i].capital;
    if ((capital && spelling == kYoInSmall) || (!capital && spelling == kYoInCapital))
        return std::nullopt;
    return WithYo(work.Text(i), *start);
}

} // namespace

void RestoreYo(LineWork& work)
{
    for (std::size_t i = 0; i < work.Count(); ++i) {
        if (work.Kind(i) != TokenKind::Cyrillic || work.tokens[i].stressed || !work.Free(i, i + 1))
            continue;
        if (std::optional<std::string> restored = Restored(work, i))
            work.Say(i, i + 1, std::move(*restored));
    }
}

} // namespace sermora
