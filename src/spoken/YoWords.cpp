#include "spoken/SpokenPasses.h"

#include "spoken/Letters.h"
#include "spoken/RussianLetters.h"
#include "spoken/YoTable.h"

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <vector>

namespace sermora {

namespace {

// The letters of the longest word of the table, as tools/MakeYoTable.cpp bounds them.
constexpr std::size_t kMaxLetters = 30;

bool IsSpellingEnd(char c)
{
    return c == kYoInBoth || c == kYoInSmall || c == kYoInCapital;
}

// A word's spelling with е for ё, its letters а to я as 0 to 31, and its hash as the letters
// come: the letters five bits each after the length, in 64 bits (all of a word of up to eleven
// letters), mixed into the high bits by one multiplication (Fibonacci hashing). A key is made
// for each word with е of a text, in one walk over its letters; it holds at most kMaxLetters.
class YoKey {
public:
    void Add(unsigned char letter)
    {
        letters_[length_++] = letter;
        packed_ = std::rotl(packed_, 5) ^ letter;
    }

    std::size_t Length() const { return length_; }
    unsigned char operator[](std::size_t i) const { return letters_[i]; }
    std::uint64_t Hash() const { return (std::rotl(packed_, 5) ^ length_) * 0x9E3779B97F4A7C15u; }

private:
    unsigned char letters_[kMaxLetters];
    std::size_t length_ = 0;
    std::uint64_t packed_ = 0;
};

// The letter of the table's byte `c`, ё as е.
unsigned char TableLetter(char c)
{
    return static_cast<unsigned char>(c == kYoLetter ? 5 : c - kYoLetterBase);
}

// The words of kYoWords by their spelling with е for ё: an open-addressed table of where each
// starts, plus one; 0 is a free slot. Made once, on the first word looked up. Most words of a
// text are no word of the table, and two filters turn them away before it is read: the first
// and last letters of the table's words of each length, a bit each in 4 KiB, which a third to
// two thirds of the words of a text fail before their letters are read; then two bits for each
// hash in one word of 64, in 128 KiB.
class YoIndex {
public:
    YoIndex() : filter_(kFilterWords, 0)
    {
        std::size_t count = 0;
        for (std::size_t at = 0; at < kYoWordsSize; ++at)
            count += IsSpellingEnd(kYoWords[at]) ? 1 : 0;
        std::size_t size = 1;
        while (size < count * 2)
            size *= 2;
        slots_.assign(size, 0);
        std::uint32_t start = 0;
        YoKey key;
        for (std::uint32_t at = 0; at < kYoWordsSize; ++at) {
            if (!IsSpellingEnd(kYoWords[at])) {
                key.Add(TableLetter(kYoWords[at]));
                continue;
            }
            ends_[EndsOf(key.Length(), key[0])] |= std::uint32_t{1} << key[key.Length() - 1];
            const std::uint64_t hash = key.Hash();
            filter_[FilterWord(hash)] |= FilterBits(hash);
            std::size_t slot = SlotOf(hash);
            while (slots_[slot] != 0)
                slot = (slot + 1) & (slots_.size() - 1);
            slots_[slot] = start + 1;
            start = at + 1;
            key = YoKey();
        }
    }

    // Whether a word of the table has `length` letters from `first` to `last` (а to я as 0 to 31).
    bool MayHold(std::size_t length, unsigned char first, unsigned char last) const
    {
        return length <= kMaxLetters && first < 32 && last < 32 && (ends_[EndsOf(length, first)] >> last & 1) != 0;
    }

    // Where the word of `key` starts in kYoWords, or nothing.
    std::optional<std::uint32_t> Find(const YoKey& key) const
    {
        const std::uint64_t hash = key.Hash();
        if ((filter_[FilterWord(hash)] & FilterBits(hash)) != FilterBits(hash))
            return std::nullopt;
        for (std::size_t slot = SlotOf(hash); slots_[slot] != 0; slot = (slot + 1) & (slots_.size() - 1)) {
            const std::uint32_t start = slots_[slot] - 1;
            if (Matches(start, key))
                return start;
        }
        return std::nullopt;
    }

private:
    static std::size_t EndsOf(std::size_t length, unsigned char first) { return length * 32 + first; }

    // The filter takes the highest bits of a hash, the table the lowest ones it uses.
    static constexpr std::size_t kFilterWords = 1u << 14; // 128 KiB
    static std::size_t FilterWord(std::uint64_t hash) { return hash >> 50; }
    static std::uint64_t FilterBits(std::uint64_t hash)
    {
        return std::uint64_t{1} << ((hash >> 44) & 63) | std::uint64_t{1} << ((hash >> 38) & 63);
    }
    std::size_t SlotOf(std::uint64_t hash) const { return (hash >> 20) & (slots_.size() - 1); }

    static bool Matches(std::uint32_t start, const YoKey& key)
    {
        for (std::size_t i = 0; i < key.Length(); ++i) {
            const char c = kYoWords[start + i];
            if (IsSpellingEnd(c) || TableLetter(c) != key[i])
                return false;
        }
        return IsSpellingEnd(kYoWords[start + key.Length()]);
    }

    std::array<std::uint32_t, (kMaxLetters + 1) * 32> ends_{};
    std::vector<std::uint32_t> slots_;
    std::vector<std::uint64_t> filter_;
};

const YoIndex& Index()
{
    static const YoIndex index;
    return index;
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
    const Token& token = work.tokens[i];
    const std::size_t length = (token.end - token.begin) / 2; // of letters А to я, two bytes each
    const YoIndex& index = Index();
    if (!index.MayHold(length, RussianLetterAt(work.line, token.begin), RussianLetterAt(work.line, token.end - 2)))
        return std::nullopt;
    YoKey key;
    for (std::size_t at = token.begin; at + 1 < token.end; at += 2) {
        const unsigned char letter = RussianLetterAt(work.line, at);
        if (letter >= 32)
            return std::nullopt; // ё, or no letter: no word of the table
        key.Add(letter);
    }
    const std::optional<std::uint32_t> start = index.Find(key);
    if (!start)
        return std::nullopt;
    const char spelling = kYoWords[*start + length];
    if ((token.capital && spelling == kYoInSmall) || (!token.capital && spelling == kYoInCapital))
        return std::nullopt;
    return WithYo(work.Text(i), *start);
}

} // namespace

void RestoreYo(LineWork& work)
{
    for (std::size_t i = 0; i < work.Count(); ++i) {
        if (!work.tokens[i].plainE || !work.Free(i, i + 1))
            continue;
        if (std::optional<std::string> restored = Restored(work, i))
            work.Say(i, i + 1, std::move(*restored));
    }
}

} // namespace sermora
