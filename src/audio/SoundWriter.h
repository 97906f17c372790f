#pragma once

#include "audio/SoundEncoder.h"
#include "audio/SoundFormat.h"
#include "audio/SoundTags.h"
#include "document/SaveOutput.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace sermora {

// What the encoders of `format` are: the library and its version, for the keys of sound files.
std::string SoundWriterIdentity(SoundFormat format);

// Encodes 16-bit mono samples into a sound file of one format on a save's output: WAV and FLAC
// with libsndfile, Ogg Vorbis, Opus, MP3 and M4B with FFmpeg's libraries; an output that cannot
// seek only takes the formats SoundFormatStreams names. Samples come at the engine's rate and are
// resampled where the format needs another. The chapters of the tags are marked where the sound
// reaches them (StartChapter). Every failure raises: ESoundError when the format cannot be
// written, EWriteError as soon as the output has failed to take the data (a full disk), whether
// or not the encoder noticed.
class SoundWriter {
public:
    // `bitrate`: bits a second for the formats SoundFormatHasBitrate names, 0 for their default.
    SoundWriter(SaveOutput& output, SoundFormat format, int sampleRate, const SoundTags& tags, int bitrate = 0);
    SoundWriter(const SoundWriter&) = delete;
    SoundWriter& operator=(const SoundWriter&) = delete;
    ~SoundWriter();

    void Write(std::span<const std::int16_t> samples);

    // Chapter `index` of the tags starts with the next sample written.
    void StartChapter(std::size_t index);

    // Writes what the encoder still holds and completes the file. Nothing may be written after it.
    void Finish();

private:
    std::unique_ptr<SoundEncoder> encoder_;
    std::vector<SoundChapter> chapters_;
    std::uint64_t samples_ = 0;
};

} // namespace sermora
