#include "spoken/SpokenPasses.h"

#include "spoken/Letters.h"

namespace sermora {

namespace {

// The longest note number a bracketed marker has.
constexpr std::size_t kMaxMarkerDigits = 4;

// "[88]", "[*]", "{12}": the end of the marker that opens at token `i`, or kNoToken.
std::size_t BracketedMarkerEnd(const LineWork& work, std::size_t i)
{
    const bool square = work.Is(i, '[');
    if (!square && !work.Is(i, '{'))
        return kNoToken;
    std::size_t inside = i + 1;
    if (inside >= work.Count())
        return kNoToken;
    const bool number = work.Kind(inside) == TokenKind::Digits && work.Text(inside).size() <= kMaxMarkerDigits;
    std::size_t close = inside + 1;
    if (!number) {
        close = inside;
        while (work.Is(close, '*'))
            ++close;
        if (close == inside)
            return kNoToken;
    }
    return work.Is(close, square ? ']' : '}') ? close + 1 : kNoToken;
}

// Whether the word `word` says the text around it is a foreign one: a note number after it is a
// marker printed as a plain digit ("outchitel 1,", "Schelm 1,").
bool IsForeignWord(const LineWork& work, std::size_t word)
{
    return word != kNoToken && work.Kind(word) == TokenKind::Latin;
}

bool EndsSentence(const LineWork& work, std::size_t i)
{
    return work.Is(i, '.') || work.Is(i, '!') || work.Is(i, '?') || work.Is(i, ';');
}

// A digit set off by a space whose superscript the plain text lost: after a foreign word, or at
// the end of a paragraph after its last sentence ("через Волгу. 1").
bool IsLostSuperscript(const LineWork& work, std::size_t i)
{
    if (work.Kind(i) != TokenKind::Digits || work.Text(i).size() != 1 || work.Text(i) == "0" || i == 0
        || work.Kind(i - 1) != TokenKind::Space)
        return false;
    const std::size_t before = work.Previous(i);
    const std::size_t after = i + 1;
    const bool atEnd = after >= work.Count();
    const bool closed = atEnd || work.Is(after, ',') || work.Is(after, '.') || work.Is(after, ';');
    if (!closed)
        return false;
    return IsForeignWord(work, before) || (atEnd && before != kNoToken && EndsSentence(work, before));
}

} // namespace

void DropFootnoteMarkers(LineWork& work)
{
    if (!work.Holds(kHoldsOpeningBracket | kHoldsSuperscript | kHoldsDigits))
        return;
    for (std::size_t i = 0; i < work.Count(); ++i) {
        if (!work.Free(i, i + 1))
            continue;
        if (const std::size_t end = BracketedMarkerEnd(work, i); end != kNoToken && work.Free(i, end)) {
            work.Say(i, end, "");
            i = end - 1;
        } else if (work.Kind(i) == TokenKind::Other && IsSuperscriptDigit(TextCharAt(work.Text(i), 0).code)) {
            work.Say(i, i + 1, "");
        } else if (IsLostSuperscript(work, i)) {
            work.Say(i, i + 1, "");
        }
    }
}

} // namespace sermora
