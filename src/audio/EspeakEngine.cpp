#include "audio/EspeakEngine.h"

#include "audio/SoundError.h"
#include "voices/EspeakLibrary.h"
#include "voices/EspeakVoices.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <cstdlib>
#include <exception>
#include <string>

namespace sermora {

namespace {

// The rendering under way, which the library's callback feeds; set only under the library's lock.
struct Rendering {
    const SampleSink* sink = nullptr;
    std::exception_ptr failure;
};
Rendering* current = nullptr;

int TakeSamples(short* samples, int count, espeak_EVENT*)
{
    // The library calls once more with no samples at the end of the text.
    if (current == nullptr || current->failure || samples == nullptr || count <= 0)
        return current != nullptr && current->failure ? 1 : 0;
    try {
        (*current->sink)(std::span<const std::int16_t>(samples, static_cast<std::size_t>(count)));
        return 0;
    } catch (...) {
        current->failure = std::current_exception();
        return 1; // stops the synthesis
    }
}

} // namespace

EspeakEngine::EspeakEngine()
{
    EspeakLibraryLock lock;
    if (!lock.Usable())
        throw ESoundError(lock.Failure());
    sampleRate_ = espeak_ng_GetSampleRate();
}

void EspeakEngine::CheckVoice(std::string_view name) const
{
    if (!EspeakHasVoice(name))
        throw ESoundError("espeak-ng has no voice \"" + std::string(name) + "\" to render the sound with");
}

std::string EspeakEngine::Identity() const
{
    const char* data = nullptr;
    const char* version = espeak_Info(&data);
    return std::string("espeak-ng ") + (version != nullptr ? version : "") + " " + (data != nullptr ? data : "");
}

bool EspeakHasVoice(std::string_view name)
{
    return EspeakVoices::Installed().Find(name).has_value();
}

void EspeakEngine::Render(std::string_view ssml, const SampleSink& sink)
{
    EspeakLibraryLock lock;
    if (!lock.Usable())
        throw ESoundError(lock.Failure());
    Rendering rendering{&sink, nullptr};
    current = &rendering;
    espeak_SetSynthCallback(TakeSamples);
    // The library reads the text up to its terminating NUL. The SSML writer sets the stress of a
    // lexicon's word in phonemes, "[[...]]", and keeps the text's own "[[" from reading as them.
    const std::string text(ssml);
    // The library draws the noise of a voice's breath from rand(). Seeded alike before each text,
    // the same text sounds the same whatever this process drew before (fontconfig and the
    // PulseAudio client do, in a new home folder). 1 is the C library's own seed.
    std::srand(1);
    const espeak_ERROR status = espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0,
                                             espeakSSML | espeakPHONEMES | espeakCHARS_UTF8, nullptr, nullptr);
    current = nullptr;
    if (rendering.failure)
        std::rethrow_exception(rendering.failure);
    if (status != EE_OK)
        throw ESoundError("espeak-ng could not render the text");
}

} // namespace sermora
