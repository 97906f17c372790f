#pragma once

#include <sys/types.h>

#include <utility>

namespace sermora {

// An open file descriptor, closed when it goes out of scope.
class FileDescriptor {
public:
    FileDescriptor() noexcept = default;
    explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();

    // Opens `path` as open(2) does, trying again when a signal interrupts it; on failure the
    // descriptor is not open and errno tells why.
    static FileDescriptor Open(const char* path, int flags, mode_t mode = 0) noexcept;

    bool IsOpen() const noexcept { return fd_ >= 0; }
    int Get() const noexcept { return fd_; }

    // Closes the descriptor and returns 0, or the errno of a failing close: written data may then
    // not have reached the file. The descriptor is closed either way.
    int Close() noexcept;

private:
    int fd_ = -1;
};

// Takes the advisory lock `operation` (LOCK_SH or LOCK_EX, or LOCK_UN to release it) on the open
// file `fd` without waiting for it. Returns 0, or EWOULDBLOCK when another open file holds a
// conflicting lock. A file system that keeps no such locks is no conflict: the file is then used
// unlocked.
int LockWithoutWaiting(int fd, int operation) noexcept;

} // namespace sermora
