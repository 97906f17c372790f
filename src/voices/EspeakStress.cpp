#include "voices/EspeakStress.h"

#include "voices/EspeakLibrary.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace sermora {

namespace {

constexpr std::string_view kStressMark = "\u0301";
// A word of a lexicon entry is short; past this espeak-ng is not asked.
constexpr std::size_t kMaxWordBytes = 300;

// The Russian vowel letters in small and capital letters, each with the vowel it is when
// stressed, when just before the stress, and elsewhere unstressed; empty where espeak-ng's own
// choice stands.
struct VowelLetter {
    std::string_view small;
    std::string_view capital;
    std::string_view stressed;
    std::string_view pretonic;
    std::string_view unstressed;
};
constexpr VowelLetter kVowelLetters[] = {
    {"а", "А", "a", "V", "@"}, {"о", "О", "o", "V", "@"}, {"я", "Я", "a", "I", "I"}, {"е", "Е", "e", "I", "I"},
    {"ё", "Ё", "o", "I", "I"}, {"э", "Э", "E", "I", "I"}, {"и", "И", "i", "", ""},   {"ы", "Ы", "y", "", ""},
    {"у", "У", "u", "", ""},   {"ю", "Ю", "u", "", ""},
};

const VowelLetter* VowelAt(std::string_view word, std::size_t at)
{
    for (const VowelLetter& vowel : kVowelLetters) {
        if (word.substr(at).starts_with(vowel.small) || word.substr(at).starts_with(vowel.capital))
            return &vowel;
    }
    return nullptr;
}

// A word's vowel letters in order, and which one the stress mark follows.
struct WordVowels {
    std::vector<const VowelLetter*> vowels;
    std::optional<std::size_t> stressed;
    std::string plain; // the word without its marks
};

WordVowels VowelsOf(std::string_view word)
{
    WordVowels result;
    for (std::size_t at = 0; at < word.size();) {
        if (word.substr(at).starts_with(kStressMark)) {
            if (!result.vowels.empty())
                result.stressed = result.vowels.size() - 1;
            at += kStressMark.size();
            continue;
        }
        if (const VowelLetter* vowel = VowelAt(word, at))
            result.vowels.push_back(vowel);
        const std::size_t length = static_cast<unsigned char>(word[at]) < 0x80 ? 1 : 2;
        result.plain.append(word.substr(at, length));
        at += length;
    }
    return result;
}

// espeak-ng's phonemes of one word, the library's lock held.
std::string PhonemesOf(const std::string& word)
{
    const void* text = word.c_str();
    std::string phonemes;
    while (text != nullptr) {
        const char* got = espeak_TextToPhonemes(&text, espeakCHARS_UTF8, 0);
        if (got != nullptr)
            phonemes += got;
    }
    return phonemes;
}

// A phoneme of espeak-ng's Russian mnemonics: a vowel begins with one of these, and "@-" is the
// short schwa espeak-ng puts between consonants, which stands for no letter.
bool IsVowelStart(std::string_view phonemes, std::size_t at)
{
    const char c = phonemes[at];
    if (c == '@' && at + 1 < phonemes.size() && phonemes[at + 1] == '-')
        return false;
    return std::string_view("aAoeEiIyuUV@8").find(c) != std::string_view::npos;
}

struct Vowel {
    std::size_t at;
    std::size_t length;
};

std::vector<Vowel> VowelPhonemes(std::string_view phonemes)
{
    std::vector<Vowel> vowels;
    for (std::size_t at = 0; at < phonemes.size(); ++at) {
        if (!IsVowelStart(phonemes, at))
            continue;
        const std::size_t length = at + 1 < phonemes.size() && phonemes[at + 1] == '#' ? 2 : 1;
        vowels.push_back({at, length});
        at += length - 1;
    }
    return vowels;
}

// One word's phonemes with its stress on vowel `stressed`, or empty when its vowels and
// espeak-ng's do not pair up.
std::string Stressed(const WordVowels& word, std::string phonemes)
{
    std::erase(phonemes, '\'');
    std::erase(phonemes, ',');
    const std::vector<Vowel> vowels = VowelPhonemes(phonemes);
    if (vowels.size() != word.vowels.size() || !word.stressed)
        return {};
    std::string out;
    std::size_t from = 0;
    for (std::size_t i = 0; i < vowels.size(); ++i) {
        out.append(phonemes, from, vowels[i].at - from);
        std::string_view vowel = std::string_view(phonemes).substr(vowels[i].at, vowels[i].length);
        const VowelLetter& letter = *word.vowels[i];
        if (i == *word.stressed) {
            out += '\'';
            vowel = letter.stressed;
        } else if ((i + 1 == *word.stressed || i == 0) && i < *word.stressed) {
            // Just before the stress, and at the start of the word, "а" and "о" are a full "V".
            if (!letter.pretonic.empty())
                vowel = letter.pretonic;
        } else if (!letter.unstressed.empty()) {
            vowel = letter.unstressed;
        }
        out.append(vowel);
        from = vowels[i].at + vowels[i].length;
    }
    out.append(phonemes, from);
    return out;
}

} // namespace

std::string EspeakStressedPhonemes(std::string_view spoken)
{
    EspeakLibraryLock lock;
    if (!lock.Usable() || espeak_SetVoiceByName("ru") != EE_OK)
        return {};
    std::string out;
    for (std::size_t at = 0; at < spoken.size();) {
        const std::size_t end = std::min(spoken.find(' ', at), spoken.size());
        const std::string_view word = spoken.substr(at, end - at);
        at = end + 1;
        if (word.empty())
            continue;
        const WordVowels vowels = VowelsOf(word);
        if (vowels.plain.size() > kMaxWordBytes)
            return {};
        std::string phonemes = PhonemesOf(vowels.plain);
        if (vowels.stressed) {
            phonemes = Stressed(vowels, std::move(phonemes));
            if (phonemes.empty())
                return {};
        }
        if (!out.empty())
            out += ' ';
        out += phonemes;
    }
    return out;
}

Lexicon ReadStressedLexicon(const std::string& fileName)
{
    Lexicon lexicon = ReadLexicon(fileName);
    lexicon.MakePhonemes(EspeakStressedPhonemes);
    return lexicon;
}

} // namespace sermora
