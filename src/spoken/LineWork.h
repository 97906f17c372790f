#pragma once

#include "spoken/SpokenText.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace sermora {

enum class TokenKind : unsigned char { Cyrillic, Latin, Digits, Space, Other };

// A word, a number, a run of spaces or one other character of a line.
struct Token {
    std::uint32_t begin = 0; // bytes of the line, which is at most kMaxSpokenLineBytes long: 32 bits hold them
    std::uint32_t end = 0;
    TokenKind kind = TokenKind::Other;
    bool capital = false;  // a word that starts with a capital letter
    bool stressed = false; // a word that carries a stress mark (U+0301, U+0300)
    bool plainE = false;   // a word of letters А to я with е and without ё, which may need its ё
    mutable bool lowered = false; // its spelling in small letters is in LineWork::lower
};

// What a line holds, so that a pass looks only at a line it may change.
enum LineHolds : unsigned {
    kHoldsDigits = 1u << 0,
    kHoldsLatin = 1u << 1,
    kHoldsStar = 1u << 2,
    kHoldsOpeningBracket = 1u << 3, // "[" or "{"
    kHoldsSuperscript = 1u << 4,    // a superscript digit
    kHoldsStop = 1u << 5,
    kHoldsHyphen = 1u << 6,
};

inline constexpr std::size_t kNoToken = static_cast<std::size_t>(-1);

// A line cut into tokens while the passes work on it, and the changes they have made so far:
// each token is changed by one pass at most.
struct LineWork {
    std::string_view line;
    LineContext context;
    std::vector<Token> tokens;
    // The line in small letters where a pass has asked for a token's: a letter in small letters
    // is as long in UTF-8 as its capital, so each token has the bytes of the line it has there
    // (the buffer may be longer than the line).
    mutable std::string lower;
    std::vector<SpokenChange> changes;
    std::vector<int> changeOf; // of each token: the index of the change that covers it, or -1
    std::vector<bool> covers;  // of each change: whether a token is left to it, for Finish
    unsigned holds = 0;        // LineHolds

    bool Holds(unsigned what) const { return (holds & what) != 0; }

    // Cuts `text` into tokens, dropping the changes of the line before.
    void Start(std::string_view text, const LineContext& lineContext);
    // Starts on a plain line, one of Russian words and signs alone, as most lines of a book are:
    // no pass but RestoreYo and AddLinePause changes it, and its tokens are only its words with е
    // and without ё, found without cutting the line (PlainLine.cpp). False on any other line,
    // which Start must cut.
    bool StartPlain(std::string_view text, const LineContext& lineContext);
    // Drops the tokens and changes of the line before, with room for those of `text`.
    void Reset(std::string_view text, const LineContext& lineContext);

    std::size_t Count() const { return tokens.size(); }
    std::string_view Text(std::size_t i) const { return line.substr(tokens[i].begin, tokens[i].end - tokens[i].begin); }
    std::string_view Lower(std::size_t i) const;
    TokenKind Kind(std::size_t i) const { return tokens[i].kind; }
    bool IsWord(std::size_t i) const
    {
        return i < tokens.size() && (tokens[i].kind == TokenKind::Cyrillic || tokens[i].kind == TokenKind::Latin);
    }
    // Whether token `i` is the character `c` (ASCII).
    bool Is(std::size_t i, char c) const
    {
        return i < tokens.size() && tokens[i].end == tokens[i].begin + 1 && line[tokens[i].begin] == c;
    }
    bool LowerIs(std::size_t i, std::initializer_list<std::string_view> words) const;

    // The token after `i` past one run of spaces, or kNoToken at the end of the line; Previous
    // does the same towards the start.
    std::size_t Next(std::size_t i) const;
    std::size_t Previous(std::size_t i) const;

    bool Free(std::size_t first, std::size_t end) const;
    // Says `spoken` for tokens [first, end), which must be free.
    void Say(std::size_t first, std::size_t end, std::string spoken);
    void Stress(std::size_t token, std::string spoken, std::string phonemes);
    void Break(std::size_t at, int milliseconds);
    void Language(std::size_t at, std::string language);
    // Frees token `i` of a change that covers it alone; false when a change covers more.
    bool Release(std::size_t i);

    // The changes in order of position, into `out`.
    void Finish(std::vector<SpokenChange>& out);
};

} // namespace sermora
