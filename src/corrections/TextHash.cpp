/*
 * Computes a 64-bit FNV-1a value over a decoded text: each line's bytes followed by a newline,
 * then the line, position and code of every foreign character. The newline keeps ["ab","c"] apart
 * from ["a","bc"].
 */
#include "corrections/TextHash.h"

#include <string_view>

namespace sermora {

namespace {

constexpr std::uint64_t kOffsetBasis = 14695981039346656037ULL;
constexpr std::uint64_t kPrime = 1099511628211ULL;

void Mix(std::uint64_t& hash, std::string_view bytes)
{
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= kPrime;
    }
}

void MixNumber(std::uint64_t& hash, std::uint64_t number)
{
    // A fixed eight bytes, low byte first, make the value depend neither on the host's byte order
    // nor on the fields' own widths.
    for (int byte = 0; byte < 8; ++byte) {
        hash ^= (number >> (8 * byte)) & 0xFF;
        hash *= kPrime;
    }
}

} // namespace

std::uint64_t TextHash(const DecodedText& text)
{
    std::uint64_t hash = kOffsetBasis;
    for (TStringList::Index i = 0; i < text.lines.Count(); ++i) {
        Mix(hash, text.lines[i]);
        Mix(hash, "\n");
    }
    // The stand-ins alone would not tell one foreign character from another.
    for (const ForeignChar& c : text.foreign) {
        MixNumber(hash, static_cast<std::uint64_t>(c.line));
        MixNumber(hash, c.position);
        MixNumber(hash, c.code);
    }
    return hash;
}

} // namespace sermora
