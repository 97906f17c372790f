#pragma once

#include "voices/SpeechService.h"

#include <vector>

namespace sermora {

// The voices in the order the lists show them: first the voices of Russian as spoken in Russia
// ("ru", "ru-RU"), then those of Russian of another region ("ru-LV"), which espeak-ng offers as a
// repeat of every Russian voice, then all others; each group in the order given.
std::vector<SynthesisVoice> RussianVoicesFirst(std::vector<SynthesisVoice> voices);

} // namespace sermora
