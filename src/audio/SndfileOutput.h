#pragma once

#include "document/SaveOutput.h"

#include <sndfile.h>

namespace sermora {

// libsndfile's virtual I/O over a SaveOutput, so that the output keeps every write failure,
// which some of libsndfile's encoders log and drop: whoever calls libsndfile looks at the
// output's Error() after each call. Pass Io() and this object to sf_open_virtual; the object
// must outlive the SNDFILE.
class SndfileOutput {
public:
    explicit SndfileOutput(SaveOutput& output) noexcept : output_(output) {}
    SndfileOutput(const SndfileOutput&) = delete;
    SndfileOutput& operator=(const SndfileOutput&) = delete;

    static SF_VIRTUAL_IO* Io() noexcept;

    SaveOutput& Output() const noexcept { return output_; }

private:
    static sf_count_t Length(void* self);
    static sf_count_t Seek(sf_count_t offset, int whence, void* self);
    static sf_count_t Read(void* data, sf_count_t count, void* self);
    static sf_count_t Write(const void* data, sf_count_t count, void* self);
    static sf_count_t Tell(void* self);

    SaveOutput& output_;
    // On a stream, set by a seek it cannot make and cleared by one it can: libsndfile's FLAC
    // encoder writes its header's totals after seeks back it was refused, and those bytes,
    // meant for a header already gone, must not land at the end of the stream.
    bool dropping_ = false;
};

} // namespace sermora
