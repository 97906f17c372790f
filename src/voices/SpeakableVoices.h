#pragma once

#include "speakable/SpeakableText.h"

#include <optional>
#include <string_view>
#include <vector>

namespace sermora {

// The options of a run for two voices as the voice lists name them (UTF-8). SSML names each voice
// as espeak-ng selects it in SSML ("ru+f1" for "Russian+female1"); SAPI tags keep the listed names,
// as the program has always written them. Both front ends build their options here, so the window
// and the command line write the same bytes for the same choices.
SpeakableOptions SpeakableOptionsFor(DialogueMode mode, OutputFormat format, std::optional<TextEncoding> outputEncoding,
                                     std::string_view authorVoice, std::string_view speechVoice);

// Gives the speakers of a book mode run their voices, named as the voice lists name them (UTF-8;
// empty: not given) and written into `options` as its format names them.
void AddSpeakerVoices(SpeakableOptions& options, std::string_view maleVoice, std::string_view femaleVoice,
                      std::vector<CharacterVoice> characterVoices);

} // namespace sermora
