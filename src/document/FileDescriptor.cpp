/*
 * Owns a POSIX file descriptor and closes it on destruction or move assignment. Open and flock are
 * retried when a signal interrupts them.
 */
#include "document/FileDescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace sermora {

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    // Without this check, a self-move would close the descriptor it then keeps.
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FileDescriptor::~FileDescriptor()
{
    Close();
}

FileDescriptor FileDescriptor::Open(const char* path, int flags, mode_t mode) noexcept
{
    int fd;
    do
        fd = ::open(path, flags, mode);
    while (fd < 0 && errno == EINTR);
    return FileDescriptor(fd);
}

int FileDescriptor::Close() noexcept
{
    if (fd_ < 0)
        return 0;
    // Linux releases the descriptor even when close reports EINTR, so it must not be retried.
    const int result = ::close(std::exchange(fd_, -1));
    // EINTR counts as success because the descriptor is already released.
    return result == 0 || errno == EINTR ? 0 : errno;
}

int LockWithoutWaiting(int fd, int operation) noexcept
{
    int result;
    do
        result = ::flock(fd, operation | LOCK_NB);
    while (result != 0 && errno == EINTR);
    return result != 0 && errno == EWOULDBLOCK ? EWOULDBLOCK : 0;
}

} // namespace sermora
