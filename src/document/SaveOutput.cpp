/*
 * Wraps a descriptor so that each write loops until complete, tracks position and extent, and
 * latches the first error; offsets are counted from where the descriptor stood at construction.
 */
#include "document/SaveOutput.h"

#include "document/SaveSteps.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace sermora {

SaveOutput::SaveOutput(int fd, Kind kind, bool reachesSaveSteps) noexcept
    : fd_(fd), seekable_(kind == Kind::Seekable), reachesSaveSteps_(reachesSaveSteps)
{
    if (seekable_) {
        start_ = lseek(fd_, 0, SEEK_CUR);
        // A descriptor lseek refuses, such as a pipe, is treated as a stream even when Seekable
        // was asked for.
        seekable_ = start_ >= 0;
        start_ = std::max<off_t>(start_, 0);
    }
}

bool SaveOutput::Write(const void* data, std::size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (error_ == 0 && size > 0) {
        const ssize_t written = ::write(fd_, bytes, size);
        if (written > 0) {
            bytes += written;
            size -= static_cast<std::size_t>(written);
            position_ += written;
            // After a seek back, a rewrite can leave the position behind the furthest byte
            // written, so the size keeps the maximum.
            size_ = std::max(size_, position_);
            if (reachesSaveSteps_)
                ReachSaveStep(SaveStep::BytesWritten);
        } else if (written == 0) {
            error_ = EIO; // a write that takes nothing would never end
        } else if (errno != EINTR) {
            error_ = errno;
        }
    }
    return error_ == 0;
}

off_t SaveOutput::Seek(off_t offset) noexcept
{
    // Seeking to the current position succeeds even on a stream.
    if (offset == position_)
        return position_;
    if (!seekable_ || offset < 0) {
        errno = seekable_ ? EINVAL : ESPIPE;
        return -1;
    }
    if (lseek(fd_, start_ + offset, SEEK_SET) < 0)
        return -1;
    position_ = offset;
    return position_;
}

} // namespace sermora
