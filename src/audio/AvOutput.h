#pragma once

#include "document/SaveOutput.h"

#include <cstdint>

extern "C" {
#include <libavformat/avio.h>
}

namespace sermora {

// libavformat's I/O over a SaveOutput, so that its muxers write through the save's own output:
// the output keeps the first failed write, which the encoder checks after the trailer, the flush
// and the close, since libavformat drops some of them. A stream takes no seek.
class AvOutput {
public:
    explicit AvOutput(SaveOutput& output);
    AvOutput(const AvOutput&) = delete;
    AvOutput& operator=(const AvOutput&) = delete;
    ~AvOutput();

    AVIOContext* Context() const noexcept { return context_; }
    SaveOutput& Output() const noexcept { return output_; }

    // Writes what libavformat still buffers. False when a write has failed, now or before.
    bool Flush();

private:
    static int Write(void* self, std::uint8_t* data, int size);
    static std::int64_t Seek(void* self, std::int64_t offset, int whence);

    SaveOutput& output_;
    AVIOContext* context_ = nullptr;
};

} // namespace sermora
