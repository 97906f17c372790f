#pragma once

#include "spoken/Lexicon.h"

#include <string>
#include <string_view>

namespace sermora {

// espeak-ng's Russian phonemes of `spoken` (UTF-8), each word's stress on the vowel the stress
// mark U+0301 follows ("замо́к" as "zam'ok", "за́мок" as "z'am@k"): espeak-ng ignores the mark in
// text, but keeps a stress set in phoneme input. The vowels the stress leaves or reaches are
// reduced or made full as a Russian speaker does. Empty when the library cannot start or a word
// has no phonemes to set the stress in.
std::string EspeakStressedPhonemes(std::string_view spoken);

// Reads the lexicon file `fileName` as ReadLexicon does, the stress of its words set in espeak-ng's
// phonemes as both front ends hand it to a run.
Lexicon ReadStressedLexicon(const std::string& fileName);

} // namespace sermora
