#pragma once

#include "audio/SoundTags.h"

#include <cstdint>
#include <span>
#include <vector>

namespace sermora {

// One library's encoder of a sound file on a save's output, taking 16-bit mono samples at the
// rate the sound was rendered at.
class SoundEncoder {
public:
    virtual ~SoundEncoder() = default;

    virtual void Write(std::span<const std::int16_t> samples) = 0;

    // Writes what is still held and completes the file, with the chapter marks whose starts the
    // sound has now shown (those of the tags it was made with, same titles, in the same order).
    virtual void Finish(const std::vector<SoundChapter>& chapters) = 0;
};

} // namespace sermora
