#pragma once

#include <cstddef>
#include <sys/types.h>

namespace sermora {

// Where a writer puts the new content of a file: an open descriptor, written where it stands.
// A regular file can seek; a stream (a device, a FIFO, a pipe, a file opened for appending)
// takes the bytes in the order they come. The output keeps the errno of its first failed write
// and fails every write after it, so that a writer that does not check each of its writes, as
// some encoders do not, still fails its save.
class SaveOutput {
public:
    enum class Kind { Seekable, Stream };

    // `reachesSaveSteps`: each write is a SaveStep::BytesWritten, as a write to the file saved or
    // to its replacement is; a scratch file's are not.
    SaveOutput(int fd, Kind kind, bool reachesSaveSteps = true) noexcept;

    bool Seekable() const noexcept { return seekable_; }

    // Writes all `size` bytes at the position, in as many writes as the system takes. False when
    // they cannot all be written, or an earlier write failed.
    bool Write(const void* data, std::size_t size);

    // Moves to `offset` from the start of the content and returns it; a stream stays where it is
    // and only "moves" to there. -1 (errno ESPIPE or lseek's) when it cannot.
    off_t Seek(off_t offset) noexcept;

    off_t Position() const noexcept { return position_; }
    // How far the content reaches: the end of everything written.
    off_t Size() const noexcept { return size_; }

    // The errno of the first failed write, 0 while none has failed.
    int Error() const noexcept { return error_; }

private:
    int fd_;
    bool seekable_;
    bool reachesSaveSteps_;
    off_t start_ = 0; // where the content starts in the file: not at 0 in a descriptor given open
    off_t position_ = 0;
    off_t size_ = 0;
    int error_ = 0;
};

} // namespace sermora
