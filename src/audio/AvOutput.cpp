/*
 * Adapts a SaveOutput to libavformat's AVIOContext. The constructor gives libavformat a 64 KiB
 * buffer and the static Write and Seek callbacks, with the SaveOutput as their opaque pointer;
 * Seek is given only when the output can seek. Write reports a failure as an AVERROR code from the
 * error the output keeps, or EIO when it keeps none.
 */
#include "audio/AvOutput.h"


#include <cerrno>
#include <cstdio>
#include <new>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

namespace sermora {

namespace {

constexpr int kBufferBytes = 1 << 16;

SaveOutput& Of(void* self) { return *static_cast<SaveOutput*>(self); }

} // namespace

AvOutput::AvOutput(SaveOutput& output) : output_(output)
{
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
    if (buffer == nullptr)
        throw std::bad_alloc();
    context_ = avio_alloc_context(buffer, kBufferBytes, 1, &output_, nullptr, &AvOutput::Write,
                                  output.Seekable() ? &AvOutput::Seek : nullptr);
    if (context_ == nullptr) {
        av_free(buffer);
        throw std::bad_alloc();
    }
    context_->seekable = output.Seekable() ? AVIO_SEEKABLE_NORMAL : 0;
}

AvOutput::~AvOutput()
{
    // libavformat may replace the buffer while it works, so the one the context holds now is
    // freed, before the context itself.
    if (context_ != nullptr)
        av_freep(&context_->buffer);
    avio_context_free(&context_);
}

bool AvOutput::Flush()
{
    avio_flush(context_);
    // False for a write error in the context or for an earlier one the output kept.
    return context_->error == 0 && !output_.Error();
}

int AvOutput::Write(void* self, std::uint8_t* data, int size)
{
    SaveOutput& output = Of(self);
    if (!output.Write(data, static_cast<std::size_t>(size)))
        return AVERROR(output.Error() ? output.Error().value() : EIO);
    return size;
}

std::int64_t AvOutput::Seek(void* self, std::int64_t offset, int whence)
{
    SaveOutput& output = Of(self);
    // AVSEEK_FORCE is only a hint, masked so the cases still match; AVSEEK_SIZE asks for the size
    // alone, without moving.
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE: return output.Size();
    case SEEK_SET: break;
    case SEEK_CUR: offset += output.Position(); break;
    case SEEK_END: offset += output.Size(); break;
    default: return AVERROR(EINVAL);
    }
    const off_t reached = output.Seek(static_cast<off_t>(offset));
    return reached < 0 ? AVERROR(errno) : reached;
}

} // namespace sermora
