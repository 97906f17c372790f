/*
 * Cuts a line into tokens and keeps the edits that spoken-text passes make to it. Start gives each
 * character a kind through KindOf, grows a token while the next character keeps that kind, and
 * gathers LineHolds flags into holds. Say and Stress claim token ranges through changeOf, Break
 * and Language add zero-width changes, Release undoes a claim on a single token, and Finish moves
 * out the changes still in effect, sorted by byte. Reset or Start must come first for each line,
 * and Finish uses up that line's changes.
 */
#include "spoken/LineWork.h"

#include "spoken/Letters.h"
#include "spoken/RussianLetters.h"

#include <algorithm>
#include <array>

namespace sermora {

namespace {

bool IsApostrophe(char32_t c)
{
    return c == '\'' || c == 0x2019;
}

// Kinds of the ASCII codes, made at compile time so KindOf answers most characters with one
// lookup.
constexpr std::array<TokenKind, 128> AsciiKinds()
{
    std::array<TokenKind, 128> kinds{};
    for (std::size_t c = 0; c < kinds.size(); ++c) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            kinds[c] = TokenKind::Latin;
        else if (c >= '0' && c <= '9')
            kinds[c] = TokenKind::Digits;
        else if (c == ' ' || c == '\t')
            kinds[c] = TokenKind::Space;
        else
            kinds[c] = TokenKind::Other;
    }
    return kinds;
}
constexpr std::array<TokenKind, 128> kAsciiKinds = AsciiKinds();

// Above ASCII a character is Cyrillic, Latin or space if the letter helpers say so; anything else,
// punctuation included, is Other.
inline TokenKind KindOf(char32_t c)
{
    if (c < 0x80)
        return kAsciiKinds[c];
    if (IsCyrillicLetter(c))
        return TokenKind::Cyrillic;
    if (IsLatinLetter(c))
        return TokenKind::Latin;
    if (c >= '0' && c <= '9')
        return TokenKind::Digits;
    if (IsSpaceChar(c))
        return TokenKind::Space;
    return TokenKind::Other;
}

bool IsLetterKind(TokenKind kind)
{
    return kind == TokenKind::Cyrillic || kind == TokenKind::Latin;
}

// Other tokens are one character, so their flag comes from that character: '{' gives
// kHoldsOpeningBracket. Cyrillic words and spaces add nothing, so a line of Russian words and
// commas keeps holds at zero.
unsigned HoldsOf(TokenKind kind, char32_t first)
{
    switch (kind) {
    case TokenKind::Digits: return kHoldsDigits;
    case TokenKind::Latin: return kHoldsLatin;
    case TokenKind::Cyrillic:
    case TokenKind::Space: return 0;
    case TokenKind::Other: break;
    }
    switch (first) {
    case '*': return kHoldsStar;
    case '[':
    case '{': return kHoldsOpeningBracket;
    case '.': return kHoldsStop;
    case '-': return kHoldsHyphen;
    default: return IsSuperscriptDigit(first) ? unsigned{kHoldsSuperscript} : 0u;
    }
}

constexpr std::size_t kFewChanges = 16;

} // namespace

void LineWork::Reset(std::string_view text, const LineContext& lineContext)
{
    line = text;
    context = lineContext;
    tokens.clear();
    // Room for the line in small letters, written token by token as passes ask: grown for a
    // longer line, never cleared.
    if (lower.size() < text.size())
        lower.resize(text.size());
    changes.clear();
    holds = 0;
}

// Example: "Дом, 12 км" gives "Дом", ",", " ", "12", " ", "км", of kinds Cyrillic, Other, Space,
// Digits, Space, Cyrillic; holds becomes kHoldsDigits.
void LineWork::Start(std::string_view text, const LineContext& lineContext)
{
    Reset(text, lineContext);
    for (std::size_t at = 0; at < text.size();) {
        const TextChar first = TextCharAt(text, at);
        // Made in place: a token copied in once its small fields are set stalls the processor.
        Token& token = tokens.emplace_back();
        token.begin = static_cast<std::uint32_t>(at);
        token.kind = KindOf(first.code);
        token.capital = IsCapital(first.code);
        at += first.length;
        bool e = false;
        bool yo = false;
        bool onlyRussian = false; // the token is all letters А to я, Ё and ё
        // SkipRussianLetters restarts from the token's first byte and reports е and ё; if it takes
        // nothing, the token resumes after its first character.
        if (token.kind == TokenKind::Cyrillic) {
            at = token.begin;
            SkipRussianLetters(text, at, e, yo);
            onlyRussian = at > token.begin;
            if (!onlyRussian)
                at = token.begin + first.length;
        }
        // A letter token also takes stress marks, which set stressed, and letters of either
        // alphabet, so a mixed word stays one token of its first letter's kind; digit and space
        // tokens take runs of their own kind.
        if (token.kind != TokenKind::Other) {
            while (at < text.size()) {
                const TextChar c = TextCharAt(text, at);
                TokenKind kind = KindOf(c.code);
                if (IsLetterKind(token.kind) && IsStressMark(c.code)) {
                    token.stressed = true;
                    kind = token.kind;
                } else if (token.kind == TokenKind::Latin && IsApostrophe(c.code) && at + c.length < text.size()
                           && IsLatinLetter(TextCharAt(text, at + c.length).code)) {
                    kind = TokenKind::Latin; // "l'argent", "s’est"
                } else if (IsLetterKind(token.kind) && IsLetterKind(kind)) {
                    kind = token.kind;
                }
                if (kind != token.kind)
                    break;
                // Anything added here lies past SkipRussianLetters' run, so plainE is set only
                // when that run alone made the whole word.
                onlyRussian = false;
                at += c.length;
            }
        }
        token.plainE = onlyRussian && e && !yo;
        holds |= HoldsOf(token.kind, first.code);
        token.end = static_cast<std::uint32_t>(at);
    }
    changeOf.assign(tokens.size(), -1);
}

// Writes the token in small letters into lower at its own byte offsets on the first call and
// reuses it after that; each token's bytes are written before they are read, so Reset need not
// clear the buffer.
std::string_view LineWork::Lower(std::size_t i) const
{
    const Token& token = tokens[i];
    if (!token.lowered) {
        std::string small; // of at most four bytes: no allocation
        for (std::size_t at = token.begin; at < token.end;) {
            const TextChar c = TextCharAt(line, at);
            small.clear();
            // A malformed byte comes back as U+FFFD of length one, while a real U+FFFD is three
            // bytes; copying the byte keeps the small spelling as long as the token.
            if (c.length == 1 && c.code == 0xFFFD)
                small += line[at]; // a malformed byte stays itself
            else
                AppendUtf8Char(LowerOf(c.code), small);
            std::copy(small.begin(), small.end(), lower.begin() + static_cast<std::ptrdiff_t>(at));
            at += c.length;
        }
        token.lowered = true;
    }
    return std::string_view(lower).substr(token.begin, token.end - token.begin);
}

bool LineWork::LowerIs(std::size_t i, std::initializer_list<std::string_view> words) const
{
    if (i >= tokens.size())
        return false;
    const std::string_view word = Lower(i);
    return std::ranges::find(words, word) != words.end();
}

// Skips one Space token at most. With word, space, word: Next(0) is 2, Next(2) is kNoToken, and
// Previous(2) is 0.
std::size_t LineWork::Next(std::size_t i) const
{
    if (i == kNoToken || i + 1 >= tokens.size())
        return kNoToken;
    ++i;
    if (tokens[i].kind == TokenKind::Space)
        ++i;
    return i < tokens.size() ? i : kNoToken;
}

std::size_t LineWork::Previous(std::size_t i) const
{
    if (i == kNoToken || i == 0)
        return kNoToken;
    --i;
    if (tokens[i].kind == TokenKind::Space) {
        if (i == 0)
            return kNoToken;
        --i;
    }
    return i;
}

// An empty range is free; a range past the last token is not.
bool LineWork::Free(std::size_t first, std::size_t end) const
{
    if (first > end || end > tokens.size())
        return false;
    return std::all_of(changeOf.begin() + static_cast<std::ptrdiff_t>(first),
                       changeOf.begin() + static_cast<std::ptrdiff_t>(end), [](int change) { return change < 0; });
}

// end must be above first. Each token in the range records the index the change gets, which is
// changes.size() before the push.
void LineWork::Say(std::size_t first, std::size_t end, std::string spoken)
{
    SpokenChange change;
    change.kind = SpokenChange::Kind::Alias;
    change.begin = tokens[first].begin;
    change.end = tokens[end - 1].end;
    change.text = std::move(spoken);
    for (std::size_t i = first; i < end; ++i)
        changeOf[i] = static_cast<int>(changes.size());
    changes.push_back(std::move(change));
}

void LineWork::Stress(std::size_t token, std::string spoken, std::string phonemes)
{
    Say(token, token + 1, std::move(spoken));
    changes.back().kind = SpokenChange::Kind::Stressed;
    changes.back().phonemes = std::move(phonemes);
}

// Zero-width changes claim no token, so they never block a pass, and Finish keeps them because
// they are empty.
void LineWork::Break(std::size_t at, int milliseconds)
{
    SpokenChange change;
    change.kind = SpokenChange::Kind::Break;
    change.begin = change.end = at;
    change.milliseconds = milliseconds;
    changes.push_back(std::move(change));
}

void LineWork::Language(std::size_t at, std::string language)
{
    SpokenChange change;
    change.kind = SpokenChange::Kind::Language;
    change.begin = change.end = at;
    change.text = std::move(language);
    changes.push_back(std::move(change));
}

// A change over token 3 alone is released; one over tokens 3 and 4 is not, and both tokens stay
// claimed.
bool LineWork::Release(std::size_t i)
{
    const int change = changeOf[i];
    if (change < 0)
        return true;
    const SpokenChange& covering = changes[static_cast<std::size_t>(change)];
    if (covering.begin != tokens[i].begin || covering.end != tokens[i].end)
        return false;
    changeOf[i] = -1; // Finish leaves out a change that covers no token
    return true;
}

void LineWork::Finish(std::vector<SpokenChange>& out)
{
    covers.assign(changes.size(), false);
    for (const int change : changeOf) {
        if (change >= 0)
            covers[static_cast<std::size_t>(change)] = true;
    }
    out.clear();
    for (std::size_t i = 0; i < changes.size(); ++i) {
        if (covers[i] || changes[i].begin == changes[i].end)
            out.push_back(std::move(changes[i]));
    }
    // Zero-width changes go before the text change at their position, and equals keep their
    // order. Most lines have a change or two, sorted in place; a line of many changes, which a
    // hostile text may be, is sorted as any long list is.
    const auto before = [](const SpokenChange& a, const SpokenChange& b) {
        if (a.begin != b.begin)
            return a.begin < b.begin;
        // At one begin a zero-width change comes first: a Break at byte 5 added after an alias
        // over bytes 5 to 9 sorts before it.
        return a.end == a.begin && b.end != b.begin;
    };
    if (out.size() > kFewChanges) {
        std::stable_sort(out.begin(), out.end(), before);
        return;
    }
    // Swaps only while the later change is strictly before the earlier, so equal changes keep
    // their order as they would with stable_sort.
    for (std::size_t i = 1; i < out.size(); ++i) {
        for (std::size_t j = i; j > 0 && before(out[j], out[j - 1]); --j)
            std::swap(out[j], out[j - 1]);
    }
}

} // namespace sermora
