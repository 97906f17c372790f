#pragma once

#include <string>
#include <vector>

namespace sermora {

// A voice as speech-dispatcher describes it.
struct SynthesisVoice {
    std::string name;     // what selects the voice, such as "Russian+Alicia"
    std::string language; // a language tag, such as "ru" or "ru-LV"
    std::string variant;  // "none" for a synthesizer's base voice of its language

    bool operator==(const SynthesisVoice&) const = default;
};

// A connection to the speech service whose voices TSpVoice lists: speech-dispatcher, or a script
// in tests. Every call may raise ESpeechError.
class SpeechService {
public:
    virtual ~SpeechService() = default;

    // The names of the service's working output modules (its synthesizers), in its order.
    virtual std::vector<std::string> OutputModules() = 0;

    // Every voice of the output module `module`, in the module's order.
    virtual std::vector<SynthesisVoice> SynthesisVoices(const std::string& module) = 0;
};

} // namespace sermora
