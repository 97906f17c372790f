#include "spoken/SpokenPasses.h"

#include "spoken/Letters.h"

#include <algorithm>
#include <array>

namespace sermora {

namespace {

// A language a Latin-script passage may be in, and what tells it: its own letters and the
// short words that carry every sentence of it.
struct ForeignLanguage {
    std::string_view code; // the xml:lang and espeak-ng's voice
    std::u32string_view letters;
    std::initializer_list<std::string_view> words;
};

const std::array<ForeignLanguage, 3> kLanguages = {{
    {"fr", U"àâçéèêëîïôûùÿœæ",
     {"le", "la", "les", "de", "des", "du", "et", "est", "vous", "mon", "ma", "mes", "je", "il", "elle", "un",
      "une", "en", "pas", "que", "qui", "ne", "ce", "au", "aux", "pour", "avec", "dans", "sur", "bien", "mais",
      "oui", "non", "c'est", "n'est", "monsieur", "madame", "cher", "chère", "tout", "très", "sont", "suis", "nous",
      "comme", "votre", "notre", "son", "sa", "ses", "on"}},
    {"de", U"äöüß",
     {"der", "die", "das", "und", "ich", "nicht", "ist", "ein", "eine", "zu", "mit", "sie", "es", "du", "auf", "den",
      "dem", "sehr", "wie", "was", "mein", "gut", "ja", "nein", "herr", "wir", "ihr", "sind", "bin", "auch", "noch"}},
    {"en", U"",
     {"the", "and", "of", "is", "you", "to", "it", "that", "my", "your", "what", "with", "this", "not", "are", "be",
      "do", "have", "i", "me", "he", "she", "we", "they", "was", "were", "will", "good", "yes", "no", "sir", "how"}},
}};

// A foreign word alone ("Schelm", "Café") is read as the Russian text around it is: a
// passage has two words at least.
constexpr int kLeastWords = 2;

// How strongly the words of a passage tell each language; none for a single word.
std::array<int, 3> Cues(const LineWork& work, std::size_t first, std::size_t end)
{
    std::array<int, 3> cues{};
    int words = 0;
    for (std::size_t i = first; i < end; ++i)
        words += work.Kind(i) == TokenKind::Latin ? 1 : 0;
    if (words < kLeastWords)
        return cues;
    for (std::size_t i = first; i < end; ++i) {
        if (work.Kind(i) != TokenKind::Latin)
            continue;
        const std::string_view word = work.Lower(i);
        for (std::size_t l = 0; l < kLanguages.size(); ++l) {
            const ForeignLanguage& language = kLanguages[l];
            if (std::ranges::find(language.words, word) != language.words.end())
                ++cues[l];
            for (std::size_t at = 0; at < word.size();) {
                const TextChar c = TextCharAt(word, at);
                if (language.letters.find(c.code) != std::u32string_view::npos) {
                    ++cues[l];
                    break;
                }
                at += c.length;
            }
        }
    }
    return cues;
}

// The language the cues tell, or nothing when none tells it more than the others.
std::optional<std::string_view> LanguageOf(const std::array<int, 3>& cues)
{
    const auto best = std::ranges::max_element(cues);
    if (*best == 0 || std::ranges::count(cues, *best) > 1)
        return std::nullopt;
    return kLanguages[static_cast<std::size_t>(best - cues.begin())].code;
}

// Whether token `i` may stand inside a foreign passage between its words.
bool JoinsPassage(const LineWork& work, std::size_t i)
{
    const TokenKind kind = work.Kind(i);
    if (!work.Free(i, i + 1))
        return false;
    return kind == TokenKind::Latin || kind == TokenKind::Space || (kind == TokenKind::Other && !work.Is(i, '[')
                                                                    && !work.Is(i, '*'));
}

} // namespace

void MarkForeignPassages(LineWork& work)
{
    if (!work.Holds(kHoldsLatin))
        return;
    for (std::size_t i = 0; i < work.Count(); ++i) {
        if (work.Kind(i) != TokenKind::Latin || !work.Free(i, i + 1))
            continue;
        // The passage runs to its last Latin word before anything Russian, a number or a note.
        std::size_t last = i;
        for (std::size_t j = i + 1; j < work.Count() && JoinsPassage(work, j); ++j) {
            if (work.Kind(j) == TokenKind::Latin)
                last = j;
        }
        if (const std::optional<std::string_view> language = LanguageOf(Cues(work, i, last + 1))) {
            work.Language(work.tokens[i].begin, std::string(*language));
            work.Language(work.tokens[last].end, "");
        }
        i = last;
    }
}

} // namespace sermora
