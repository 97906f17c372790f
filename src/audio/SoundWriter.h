#pragma once

#include "audio/SoundFormat.h"
#include "audio/SoundTags.h"
#include "document/SaveOutput.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace sermora {

// What the encoders of `format` are: the library and its version, for the keys of sound files.
std::string SoundWriterIdentity(SoundFormat format);

// Encodes 16-bit mono samples into a sound file of one format on a save's output: WAV (RF64 once
// it would pass 4 GiB), FLAC, Ogg Vorbis, Opus or MP3; an output that cannot seek only takes the
// formats SoundFormatStreams names. Samples come at the engine's rate and are resampled where the
// format needs another. Every failure raises: ESoundError when the format cannot be written,
// EWriteError as soon as the output has failed to take the data (a full disk), whether or not
// the encoder noticed.
class SoundWriter {
public:
    SoundWriter(SaveOutput& output, SoundFormat format, int sampleRate, const SoundTags& tags);
    SoundWriter(const SoundWriter&) = delete;
    SoundWriter& operator=(const SoundWriter&) = delete;
    ~SoundWriter();

    void Write(std::span<const std::int16_t> samples);

    // Writes what the resampler still holds and completes the file's headers. Nothing may be
    // written after it.
    void Finish();

private:
    class Resampler;
    class Encoder;

    std::unique_ptr<Encoder> encoder_;
    std::unique_ptr<Resampler> resampler_; // null where the file takes the engine's rate
};

} // namespace sermora
