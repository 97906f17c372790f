#pragma once

#include "audio/SndfileOutput.h"
#include "audio/SoundEncoder.h"
#include "audio/SoundFormat.h"

#include <sndfile.h>

namespace sermora {

// libsndfile's encoders, for WAV (RF64 once it would pass 4 GiB) and FLAC, at the rate the sound
// was rendered at; they hold no chapter marks. Raises ESoundError when libsndfile cannot encode,
// EWriteError as soon as the output has failed to take the data, whether or not it noticed.
class SndfileEncoder final : public SoundEncoder {
public:
    SndfileEncoder(SaveOutput& output, SoundFormat format, int sampleRate, const SoundTags& tags);
    ~SndfileEncoder() override;

    void Write(std::span<const std::int16_t> samples) override;
    void Finish(const std::vector<SoundChapter>& chapters) override;

private:
    void CheckOutput() const;
    void SetString(int type, const std::string& text);

    SndfileOutput output_;
    SoundFormat format_;
    SNDFILE* file_ = nullptr;
};

} // namespace sermora
