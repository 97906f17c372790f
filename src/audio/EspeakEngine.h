#pragma once

#include "audio/SpeechEngine.h"

namespace sermora {

// espeak-ng through its library, which keeps one state for the whole process: each rendering
// holds the library's lock. The voices are those of EspeakVoices, by espeak-ng's own names.
class EspeakEngine : public SpeechEngine {
public:
    // Raises ESoundError when the library cannot start (no voice data).
    EspeakEngine();

    int SampleRate() const override { return sampleRate_; }
    std::string Identity() const override;
    void CheckVoice(std::string_view name) const override;
    void Render(std::string_view ssml, const SampleSink& sink) override;

private:
    int sampleRate_ = 0;
};

// Whether espeak-ng has the voice that `name` selects, by a name of the voice lists
// ("Russian+Alicia") or its own ("ru+f5"): the voices of speech-dispatcher's other modules
// cannot be rendered to sound.
bool EspeakHasVoice(std::string_view name);

} // namespace sermora
