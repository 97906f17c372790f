#include "spoken/LineWork.h"

#include "spoken/Letters.h"
#include "spoken/SpokenPasses.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sermora {

namespace {

// A plain line holds the letters А to я, Ё and ё (0xD0 or 0xD1 and a second byte) and else only
// signs that end a word: ASCII signs but "*", "[" and "{", and all else that no pass reads and
// that is neither a letter, a digit, a stress mark nor a superscript digit, whether well-formed
// UTF-8 or not. So the words of the line are the runs of its Russian letters, each the token
// Start would make of it. Where UTF-8 is malformed, Start reads a byte that leads no letter as
// a sign of its own, as here.
//
// Walked byte by byte, a line costs several instructions a byte and a mispredicted branch at the
// end of each word. So it is looked at sixteen bytes at a time, each byte beside the one before
// it, in the processor's vector registers (the compiler's vector extensions), and its words are
// found in bit masks of sixty-four bytes.
constexpr std::size_t kBlock = 16;
constexpr std::size_t kChunk = 64;
using Bytes = unsigned char __attribute__((vector_size(kBlock)));
using Lanes = signed char __attribute__((vector_size(kBlock))); // a comparison's: -1 where true

// Sixteen bytes of a line and, lane by lane, the byte before each; spaces stand for the bytes
// outside the line.
struct Window {
    Bytes bytes;
    Bytes before;
};

Window WindowAt(std::string_view text, std::size_t at)
{
    char padded[kBlock + 1];
    const char* from = padded;
    if (at >= 1 && text.size() - at >= kBlock) {
        from = text.data() + at - 1;
    } else {
        std::memset(padded, ' ', sizeof padded);
        const std::size_t first = at >= 1 ? at - 1 : 0; // the first byte of the line in the window
        const std::size_t offset = first + 1 - at;
        std::memcpy(padded + offset, text.data() + first, std::min(text.size() - first, sizeof padded - offset));
    }
    Window window;
    std::memcpy(&window.before, from, kBlock);
    std::memcpy(&window.bytes, from + 1, kBlock);
    return window;
}

// The lanes that are set, lane i as bit i: one instruction where the processor has SSE2 (every
// x86-64), else a bit of its own for each lane, which a multiplication gathers from each half.
std::uint64_t BitsOf(Lanes lanes)
{
#if defined(__SSE2__)
    return static_cast<std::uint16_t>(_mm_movemask_epi8(std::bit_cast<__m128i>(lanes)));
#else
    const Bytes weights = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    const Bytes weighted = std::bit_cast<Bytes>(lanes) & weights;
    std::uint64_t halves[2];
    std::memcpy(halves, &weighted, sizeof halves);
    constexpr std::uint64_t kSum = 0x0101010101010101u;
    return (halves[0] * kSum) >> 56 | ((halves[1] * kSum) >> 56) << 8;
#endif
}

// The lanes of the bytes from `low` to `high`.
Lanes InRange(Bytes bytes, unsigned char low, unsigned char high)
{
    return static_cast<Bytes>(bytes - low) <= static_cast<unsigned char>(high - low);
}

// The bytes of a window that make its line not plain.
Lanes NotPlain(const Window& w)
{
    const Bytes b = w.bytes;
    const Lanes afterD0 = w.before == 0xD0;
    const Lanes afterD1 = w.before == 0xD1;
    // A lead of a letter with anything but А to я, Ё or ё after it.
    Lanes bad = afterD0 & ~((b == 0x81) | InRange(b, 0x90, 0xBF));
    bad |= afterD1 & ~(InRange(b, 0x80, 0x8F) | (b == 0x91));
    // The other passes' work: ASCII letters, "[" and "{", digits, "*", superscript digits.
    bad |= InRange(b | 0x20, 'a', '{') | InRange(b, '0', '9') | (b == '*');
    bad |= (w.before == 0xC2) & (((b & 0xFE) == 0xB2) | (b == 0xB9));
    bad |= (w.before == 0xE2) & (b == 0x81); // U+2040 to U+207F, the superscripts among them
    // The leads of Latin letters, stress marks and other Cyrillic letters, among others.
    bad |= InRange(b, 0xC3, 0xDF) & ~((b & 0xFE) == 0xD0);
    return bad;
}

// What sixty-four bytes of a line hold, a bit a byte.
struct Chunk {
    bool notPlain = false;
    std::uint64_t letters = 0; // the bytes of the letters: in a plain line 0xD0, 0xD1 and each byte after them
    std::uint64_t e = 0;       // the second bytes of е and Е
    std::uint64_t yo = 0;      // the second bytes of ё and Ё
    std::uint64_t marks = 0;   // "." and "-", which may belong to an abbreviation
};

Chunk ChunkAt(std::string_view text, std::size_t at)
{
    Chunk chunk;
    Lanes notPlain{};
    // Past the end of the line a window holds nothing: the bits of the chunk stay clear there.
    for (std::size_t block = 0; block < kChunk && at + block < text.size(); block += kBlock) {
        const Window w = WindowAt(text, at + block);
        notPlain |= NotPlain(w);
        const Lanes afterD0 = w.before == 0xD0;
        const Lanes afterD1 = w.before == 0xD1;
        const Lanes e = afterD0 & ((w.bytes | 0x20) == 0xB5); // е, Е
        const Lanes yo = (afterD0 & (w.bytes == 0x81)) | (afterD1 & (w.bytes == 0x91));
        chunk.letters |= BitsOf(((w.bytes & 0xFE) == 0xD0) | afterD0 | afterD1) << block;
        chunk.e |= BitsOf(e) << block;
        chunk.yo |= BitsOf(yo) << block;
        chunk.marks |= BitsOf((w.bytes == '.') | (w.bytes == '-')) << block;
    }
    std::uint64_t halves[2];
    std::memcpy(halves, &notPlain, sizeof halves);
    chunk.notPlain = (halves[0] | halves[1]) != 0;
    return chunk;
}

// The bits below bit `n`, for `n` of 0 to 64.
std::uint64_t Below(unsigned n)
{
    return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
}

// Where the run of Russian letters that ends at `end` starts, in the part of the line looked at.
std::size_t WordStart(std::string_view text, std::size_t end)
{
    while (end >= 2 && (static_cast<unsigned char>(text[end - 2]) & 0xFE) == 0xD0)
        end -= 2;
    return end;
}

// Whether a full stop or hyphen of the chunk at `at` may belong to an abbreviation.
bool MayAbbreviateIn(std::string_view text, std::size_t at, std::uint64_t marks)
{
    for (; marks != 0; marks &= marks - 1) {
        const std::size_t mark = at + static_cast<std::size_t>(std::countr_zero(marks));
        const std::size_t start = WordStart(text, mark);
        if (MayAbbreviate(text.substr(start, mark - start), text.substr(mark)))
            return true;
    }
    return false;
}

// The letters at the end of the chunks looked at so far, which the next chunk may go on with.
struct OpenWord {
    bool open = false;
    std::size_t start = 0;
    bool e = false;
    bool yo = false;
};

void TakeWord(LineWork& work, std::size_t begin, std::size_t end)
{
    Token& token = work.tokens.emplace_back();
    token.begin = static_cast<std::uint32_t>(begin);
    token.end = static_cast<std::uint32_t>(end);
    token.kind = TokenKind::Cyrillic;
    token.capital = IsCapital(TextCharAt(work.line, begin).code);
    token.plainE = true;
}

// Takes the words with е and without ё that end in the chunk at `at`: the one open from the
// chunks before, and those that start in it; `word` is left open where the last goes on.
void TakeWordsWithE(LineWork& work, std::size_t at, const Chunk& chunk, OpenWord& word)
{
    const std::uint64_t signs = ~chunk.letters;
    std::uint64_t e = chunk.e;
    if (word.open) {
        if (signs == 0) { // sixty-four bytes of letters, no word of the table
            word.e = word.e || e != 0;
            word.yo = word.yo || chunk.yo != 0;
            return;
        }
        const auto end = static_cast<unsigned>(std::countr_zero(signs));
        if ((word.e || (e & Below(end)) != 0) && !word.yo && (chunk.yo & Below(end)) == 0)
            TakeWord(work, word.start, at + end);
        e &= ~Below(end);
        word.open = false;
    }
    // Each word left with е starts in the chunk, after the last sign before its е.
    while (e != 0) {
        const auto second = static_cast<unsigned>(std::countr_zero(e));
        const std::uint64_t before = signs & Below(second);
        const unsigned start = before != 0 ? 64 - static_cast<unsigned>(std::countl_zero(before)) : 0;
        const std::uint64_t after = signs & ~Below(second + 1);
        if (after == 0) {
            word = {true, at + start, true, (chunk.yo & ~Below(start)) != 0};
            return;
        }
        const auto end = static_cast<unsigned>(std::countr_zero(after));
        if ((chunk.yo & Below(end) & ~Below(start)) == 0)
            TakeWord(work, at + start, at + end);
        e &= ~Below(end);
    }
    if ((chunk.letters >> 63) != 0) { // a word without е so far goes on into the next chunk
        const unsigned start = signs != 0 ? 64 - static_cast<unsigned>(std::countl_zero(signs)) : 0;
        word = {true, at + start, false, (chunk.yo & ~Below(start)) != 0};
    }
}

} // namespace

// Start cuts the whole line into tokens, a token a space, and the passes walk them all: a plain
// line becomes tokens only of its words with е and without ё.
bool LineWork::StartPlain(std::string_view text, const LineContext& lineContext)
{
    Reset(text, lineContext);
    OpenWord word;
    for (std::size_t at = 0; at < text.size(); at += kChunk) {
        const Chunk chunk = ChunkAt(text, at);
        if (chunk.notPlain || MayAbbreviateIn(text, at, chunk.marks))
            return false;
        TakeWordsWithE(*this, at, chunk, word);
    }
    if (word.open && word.e && !word.yo)
        TakeWord(*this, word.start, text.size());
    // A lead of a letter cut off at the end of the line, which the windows see only where spaces
    // stand after the line.
    if (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xFE) == 0xD0)
        return false;
    changeOf.assign(tokens.size(), -1);
    return true;
}

} // namespace sermora
