#pragma once

#include "document/Errors.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace sermora {

// A lexicon file that cannot be read: "Cannot read lexicon "<full path>": line N: reason".
class ELexiconError : public Exception {
public:
    using Exception::Exception;
};

// How one word of the user's lexicon is said.
struct LexiconEntry {
    std::string spoken;    // UTF-8: the text said instead, its stressed vowels followed by U+0301
    bool stressed = false; // `spoken` marks a stress, which espeak-ng can only be told in phonemes
    std::string phonemes;  // espeak-ng's phoneme mnemonics of a stressed entry, once they are made

    bool operator==(const LexiconEntry&) const = default;
};

// The user's own pronunciations, by the word in small letters.
class Lexicon {
public:
    const LexiconEntry* Find(std::string_view lowerWord) const;
    bool Empty() const { return entries_.empty(); }
    std::size_t Size() const { return entries_.size(); }

    // A later entry for the same word takes the place of the earlier one.
    void Add(std::string lowerWord, LexiconEntry entry);
    // Gives each stressed entry the phonemes `phonemesOf` makes of its spoken text; an entry it
    // makes none for is said as its text.
    void MakePhonemes(const std::function<std::string(std::string_view spoken)>& phonemesOf);

private:
    std::map<std::string, LexiconEntry, std::less<>> entries_;
};

// The bounds of a lexicon file, which comes from outside.
inline constexpr std::size_t kMaxLexiconBytes = 1 << 20;
inline constexpr std::size_t kMaxLexiconEntries = 20000;
inline constexpr std::size_t kMaxLexiconLineBytes = 1000;
inline constexpr std::size_t kMaxLexiconWordBytes = 100;
inline constexpr std::size_t kMaxLexiconSpokenBytes = 300;

// Reads a lexicon: UTF-8 lines "слово=произношение", the pronunciation a text said instead
// ("ЦСКА=цэ эс ка") or the word with "+" after its stressed vowel ("замок=замо+к"); blank lines
// and lines that start with "#" are left out. Raises ELexiconError, naming the line, for a line it
// cannot take; `fileName` is the name the message gives.
Lexicon ParseLexicon(std::string_view bytes, const std::string& fileName);

// Reads the lexicon file `fileName`, at most kMaxLexiconBytes. Raises EFOpenError, EReadError
// and the errors of ParseLexicon.
Lexicon ReadLexicon(const std::string& fileName);

} // namespace sermora
