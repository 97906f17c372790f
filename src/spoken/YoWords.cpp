#include "spoken/SpokenPasses.h"

#include "spoken/Letters.h"
#include "spoken/YoTable.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace sermora {

namespace {

constexpr std::size_t kMaxLetters = 30;

bool IsSpellingEnd(char c)
{
    return c == kYoInBoth || c == kYoInSmall || c == kYoInCapital;
}

constexpr char kTableE = static_cast<char>(kYoLetterBase + 5);

std::uint32_t HashOf(std::string_view key)
{
    std::uint32_t hash = 2166136261u; // FNV-1a
    for (const char c : key)
        hash = (hash ^ static_cast<unsigned char>(c == kYoLetter ? kTableE : c)) * 16777619u;
    return hash;
}

// The words of kYoWords by their spelling with е for ё: an open-addressed table of where each
// starts, plus one; 0 is a free slot. Made once, on the first word looked up. Most words of a
// text are no word of the table: a filter of one bit for each hash, small enough to stay in the
// processor's cache, turns them away before the table is read.
class YoIndex {
public:
    YoIndex() : filter_(kFilterBits / 64, 0)
    {
        std::size_t count = 0;
        for (std::size_t at = 0; at < kYoWordsSize; ++at)
            count += IsSpellingEnd(kYoWords[at]) ? 1 : 0;
        std::size_t size = 1;
        while (size < count * 2)
            size *= 2;
        slots_.assign(size, 0);
        std::uint32_t start = 0;
        for (std::uint32_t at = 0; at < kYoWordsSize; ++at) {
            if (!IsSpellingEnd(kYoWords[at]))
                continue;
            const std::uint32_t hash = HashOf(std::string_view(kYoWords + start, at - start));
            filter_[(hash % kFilterBits) / 64] |= std::uint64_t{1} << (hash % 64);
            std::size_t slot = hash & (slots_.size() - 1);
            while (slots_[slot] != 0)
                slot = (slot + 1) & (slots_.size() - 1);
            slots_[slot] = start + 1;
            start = at + 1;
        }
    }

    // Where the word spelt `key` (е for ё) starts in kYoWords, or nothing.
    std::optional<std::uint32_t> Find(std::string_view key) const
    {
        const std::uint32_t hash = HashOf(key);
        if ((filter_[(hash % kFilterBits) / 64] & (std::uint64_t{1} << (hash % 64))) == 0)
            return std::nullopt;
        for (std::size_t slot = hash & (slots_.size() - 1); slots_[slot] != 0;
             slot = (slot + 1) & (slots_.size() - 1)) {
            const std::uint32_t start = slots_[slot] - 1;
            if (Matches(start, key))
                return start;
        }
        return std::nullopt;
    }

private:
    static bool Matches(std::uint32_t start, std::string_view key)
    {
        for (std::size_t i = 0; i < key.size(); ++i) {
            const char c = kYoWords[start + i];
            if (IsSpellingEnd(c) || (c == kYoLetter ? kTableE : c) != key[i])
                return false;
        }
        return IsSpellingEnd(kYoWords[start + key.size()]);
    }

    static constexpr std::uint32_t kFilterBits = 1u << 20; // 128 KiB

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
    const std::size_t length = token.lettersEnd - token.lettersBegin;
    if (length > kMaxLetters)
        return std::nullopt; // longer than any word of the table
    char key[kMaxLetters];
    for (std::size_t l = 0; l < length; ++l)
        key[l] = static_cast<char>(kYoLetterBase + work.letters[token.lettersBegin + l]);
    const std::optional<std::uint32_t> start = Index().Find(std::string_view(key, length));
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
