#include "spoken/LineWork.h"

#include "spoken/Letters.h"

#include <algorithm>

namespace sermora {

namespace {

bool IsApostrophe(char32_t c)
{
    return c == '\'' || c == 0x2019;
}

TokenKind KindOf(char32_t c)
{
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

} // namespace

void LineWork::Start(std::string_view text, const LineContext& lineContext)
{
    line = text;
    context = lineContext;
    tokens.clear();
    lower.clear();
    changes.clear();
    for (std::size_t at = 0; at < text.size();) {
        const TextChar first = TextCharAt(text, at);
        Token token;
        token.begin = at;
        token.lowerBegin = lower.size();
        token.kind = KindOf(first.code);
        token.capital = IsCapital(first.code);
        AppendUtf8Char(LowerOf(first.code), lower);
        at += first.length;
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
                AppendUtf8Char(LowerOf(c.code), lower);
                at += c.length;
            }
        }
        token.end = at;
        token.lowerEnd = lower.size();
        tokens.push_back(token);
    }
    changeOf.assign(tokens.size(), -1);
}

std::string_view LineWork::Text(std::size_t i) const
{
    return line.substr(tokens[i].begin, tokens[i].end - tokens[i].begin);
}

std::string_view LineWork::Lower(std::size_t i) const
{
    return std::string_view(lower).substr(tokens[i].lowerBegin, tokens[i].lowerEnd - tokens[i].lowerBegin);
}

bool LineWork::IsWord(std::size_t i) const
{
    return i < tokens.size() && IsLetterKind(tokens[i].kind);
}

bool LineWork::Is(std::size_t i, char c) const
{
    return i < tokens.size() && tokens[i].end == tokens[i].begin + 1 && line[tokens[i].begin] == c;
}

bool LineWork::LowerIs(std::size_t i, std::initializer_list<std::string_view> words) const
{
    if (i >= tokens.size())
        return false;
    const std::string_view word = Lower(i);
    return std::ranges::find(words, word) != words.end();
}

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

bool LineWork::Free(std::size_t first, std::size_t end) const
{
    if (first > end || end > tokens.size())
        return false;
    return std::all_of(changeOf.begin() + static_cast<std::ptrdiff_t>(first),
                       changeOf.begin() + static_cast<std::ptrdiff_t>(end), [](int change) { return change < 0; });
}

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
    std::vector<bool> covers(changes.size(), false);
    for (const int change : changeOf) {
        if (change >= 0)
            covers[static_cast<std::size_t>(change)] = true;
    }
    out.clear();
    for (std::size_t i = 0; i < changes.size(); ++i) {
        if (covers[i] || changes[i].begin == changes[i].end)
            out.push_back(std::move(changes[i]));
    }
    // Zero-width changes go before the text change at their position.
    std::stable_sort(out.begin(), out.end(), [](const SpokenChange& a, const SpokenChange& b) {
        if (a.begin != b.begin)
            return a.begin < b.begin;
        return a.end == a.begin && b.end != b.begin;
    });
}

} // namespace sermora
