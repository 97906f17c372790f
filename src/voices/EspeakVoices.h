#pragma once

#include "voices/EspeakLibrary.h"
#include "voices/SpeechService.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sermora {

// An espeak-ng voice as the engine itself knows it.
struct EngineVoice {
    std::string name; // what selects it in SSML and on espeak-ng's command line: "ru", "ru+f1"
    std::string language; // the language of its voice, as espeak-ng tags it: "ru", "ru-lv"
    VoiceGender gender = VoiceGender::Unknown; // the variant's, or else the voice's

    bool operator==(const EngineVoice&) const = default;
};

// The voices of espeak-ng and the names they go by. speech-dispatcher's espeak-ng module lists
// every voice alone and then with each variant, by the names the files give ("Russian",
// "Russian+female1"), but espeak-ng selects a variant only by its file ("ru+f1"): a variant
// named any other way falls back to one and the same default, whatever its name.
class EspeakVoices {
public:
    EspeakVoices(std::vector<EspeakVoice> voices, std::vector<EspeakVoice> variants);

    // The voices of the installed espeak-ng, read from the library once for the whole process;
    // none when it cannot start.
    static const EspeakVoices& Installed();

    const std::vector<EspeakVoice>& Voices() const { return voices_; }
    const std::vector<EspeakVoice>& Variants() const { return variants_; }

    // The voices speech-dispatcher's espeak-ng module lists, in its order: each voice with the
    // variant "none", then the voice with every variant, as "<voice>+<variant>". Its language
    // tags the region in capitals ("ru-LV").
    std::vector<SynthesisVoice> ModuleVoices() const;

    // The engine's voice for a name the module lists ("Russian+female1", "Russian") or one of
    // espeak-ng's own ("ru+f1", "ru", "zle/ru"); nothing for any other name, or for a voice whose
    // name the engine could not take in SSML.
    std::optional<EngineVoice> Find(std::string_view name) const;
    // The same for a voice as the module describes it, its variant told apart from its name.
    std::optional<EngineVoice> Find(const SynthesisVoice& voice) const;

private:
    const EspeakVoice* FindVoice(std::string_view name) const;
    const EspeakVoice* FindVariant(std::string_view name) const;
    std::optional<EngineVoice> Describe(const EspeakVoice& voice, const EspeakVoice* variant) const;
    std::string SelectingName(const EspeakVoice& voice) const;

    std::vector<EspeakVoice> voices_;
    std::vector<EspeakVoice> variants_;
};

// The name to write for a voice of the lists: the installed espeak-ng's own name for one of its
// voices ("ru+f1" for "Russian+female1"), any other name as it is.
std::string EngineVoiceName(std::string_view listedName);

} // namespace sermora
