#pragma once

#include "voices/SpeechService.h"

#include <string_view>
#include <vector>

namespace sermora {

// Whether a language tag ("ru", "ru-LV", "RU_ru") names Russian.
bool IsRussianLanguage(std::string_view language);

// The voices of one output module that the catalogue lists, out of all of them in the module's
// order: first every Russian voice, variants included, those of Russia before their repeats for
// another region (RussianVoicesFirst), then the base voice (variant "none") of every other
// language, each group in the module's order. A language with no base voice is represented by
// its first voice, so that it does not vanish from the list.
std::vector<SynthesisVoice> CatalogueVoices(const std::vector<SynthesisVoice>& moduleVoices);

} // namespace sermora
