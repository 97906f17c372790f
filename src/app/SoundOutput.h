#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <span>

namespace sermora {

// Where the preview plays its samples: the sound device, or in tests a recording of them. Every
// call comes from the GUI thread, and so do the callbacks.
class SoundOutput {
public:
    // What becomes of a sound begun: played out after its last samples, or failed (the text says
    // why, for the window's box).
    struct Events {
        std::function<void()> finished;
        std::function<void(const QString& message)> failed;
    };

    virtual ~SoundOutput() = default;

    // Whether there is a device to play on.
    virtual bool HasDevice() const = 0;
    // Begins a sound of 16-bit mono samples at `sampleRate`, stopping any sound before it.
    virtual void Begin(int sampleRate, Events events) = 0;
    // Plays the next samples of the sound begun.
    virtual void Play(std::span<const std::int16_t> samples) = 0;
    // No samples follow: `finished` comes once all are played.
    virtual void End() = 0;
    // Stops the sound at once; neither callback comes for it any more.
    virtual void Stop() = 0;
};

} // namespace sermora
