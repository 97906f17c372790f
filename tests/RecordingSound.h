#pragma once

// A sound output that records what the preview plays instead of playing it, and says whether it
// has a device, as the test sets it.

#include "app/SoundOutput.h"

#include <cstdint>
#include <vector>

namespace sermora::testing {

class RecordingSoundOutput final : public SoundOutput {
public:
    bool hasDevice = true;
    int sampleRate = 0;
    std::vector<std::int16_t> samples; // of the last sound begun
    int sounds = 0;                    // begun
    bool ended = false;                // the last sound was played out

    bool HasDevice() const override { return hasDevice; }
    void Begin(int rate, Events events) override
    {
        sampleRate = rate;
        samples.clear();
        ended = false;
        ++sounds;
        events_ = std::move(events);
    }
    void Play(std::span<const std::int16_t> block) override { samples.insert(samples.end(), block.begin(), block.end()); }
    void End() override
    {
        ended = true;
        if (const auto finished = std::move(events_.finished))
            finished();
    }
    void Stop() override { events_ = {}; }

private:
    Events events_;
};

} // namespace sermora::testing
