#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace sermora {

// Takes each block of samples as the engine renders it.
using SampleSink = std::function<void(std::span<const std::int16_t>)>;

// A speech engine that renders SSML 1.1 to 16-bit mono samples at a rate of its own.
class SpeechEngine {
public:
    virtual ~SpeechEngine() = default;

    virtual int SampleRate() const = 0;

    // What tells this engine's sound from another's for the same SSML (its library's version):
    // sound kept from an earlier run is taken again only under the same.
    virtual std::string Identity() const { return {}; }

    // Raises ESoundError unless the engine has a voice that `name` selects in SSML: an unknown
    // name would be read by some default voice instead.
    virtual void CheckVoice(std::string_view name) const = 0;

    // Renders one SSML document, handing the samples to `sink` as they come. An exception from
    // the sink stops the rendering and leaves Render. Raises ESoundError when the engine fails.
    virtual void Render(std::string_view ssml, const SampleSink& sink) = 0;
};

} // namespace sermora
