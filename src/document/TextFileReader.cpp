#include "document/TextFile.h"

#include "document/FileDescriptor.h"
#include "document/FileErrors.h"
#include "document/LargeBuffer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace sermora {

namespace {

// A file that is not a regular file has no size to go by; it is read in blocks of growing size,
// the first of them its head.
constexpr std::size_t kFirstStreamBlock = kFileHeadBytes;

// Reads into `buffer` until it is full or the file ends; returns the number of bytes read. A read
// that fails must not pass for the end of a short file.
std::size_t ReadUpTo(int fd, char* buffer, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, buffer + done, size - done);
        if (got > 0)
            done += static_cast<std::size_t>(got);
        else if (got == 0)
            break;
        else if (errno != EINTR)
            throw EReadError();
    }
    return done;
}

// A regular file is read up to the size it had when it was opened, or to its end if it has
// shrunk since. Bytes appended meanwhile are not part of the document. Where its limit depends
// on its head, the head is read first, and a file too large goes no further.
FileContent ReadRegularFile(int fd, std::size_t size, const SizeLimit& limitOf)
{
    std::string head;
    if (limitOf) {
        head.resize(std::min(size, kFileHeadBytes));
        head.resize(ReadUpTo(fd, head.data(), head.size()));
        if (const std::optional<std::size_t> limit = limitOf(head); limit && size > *limit)
            throw EFileTooLarge(*limit);
    }
    FileContent bytes;
    if (size == 0)
        return bytes;
    bytes.data = AllocateLargeBuffer(size);
    std::memcpy(bytes.data.get(), head.data(), head.size());
    bytes.size = head.size() + ReadUpTo(fd, bytes.data.get() + head.size(), size - head.size());
    return bytes;
}

// A pipe, a terminal or a device is read to its end, or to its limit: a stream that gives one
// byte more is beyond it. No more than the limit is ever held, in a buffer that grows by doubling.
FileContent ReadStream(int fd, const SizeLimit& limitOf)
{
    FileContent bytes;
    std::size_t capacity = kFirstStreamBlock;
    bytes.data = AllocateLargeBuffer(capacity);
    bytes.size = ReadUpTo(fd, bytes.data.get(), capacity);
    const std::optional<std::size_t> limit = limitOf ? limitOf({bytes.data.get(), bytes.size}) : std::nullopt;
    for (;;) {
        if (limit && bytes.size > *limit)
            throw EFileTooLarge(*limit);
        if (bytes.size < capacity)
            return bytes;
        if (limit && bytes.size == *limit) {
            char beyond;
            if (ReadUpTo(fd, &beyond, 1) != 0)
                throw EFileTooLarge(*limit);
            return bytes;
        }
        capacity = limit ? std::min(capacity * 2, *limit) : capacity * 2;
        auto larger = AllocateLargeBuffer(capacity);
        std::memcpy(larger.get(), bytes.data.get(), bytes.size);
        bytes.data = std::move(larger);
        bytes.size += ReadUpTo(fd, bytes.data.get() + bytes.size, capacity - bytes.size);
    }
}

const char* Find(const char* from, const char* end, char byte)
{
    if (from == end)
        return end;
    const void* found = std::memchr(from, byte, static_cast<std::size_t>(end - from));
    return found != nullptr ? static_cast<const char*>(found) : end;
}

// Room for the lines is first made for this many bytes a line.
constexpr std::size_t kBytesPerLineEstimate = 32;

// Hands each line of [text, end) to `take`, ended at CR LF, a lone CR or a lone LF. The next CR
// and the next LF from the current position on (end when there is none) are each searched for
// again only once the position has passed them, so the text is scanned once for each of the two
// bytes, by memchr, however its lines end.
template <typename Take>
void ForEachLine(const char* text, const char* end, Take&& take)
{
    const char* nextCr = Find(text, end, '\r');
    const char* nextLf = Find(text, end, '\n');
    const char* position = text;
    while (position < end) {
        const char* lineEnd = std::min(nextCr, nextLf);
        take(std::string_view(position, static_cast<std::size_t>(lineEnd - position)));
        position = lineEnd;
        if (position < end && *position == '\r')
            ++position;
        if (position < end && *position == '\n')
            ++position;
        if (nextCr < position)
            nextCr = Find(position, end, '\r');
        if (nextLf < position)
            nextLf = Find(position, end, '\n');
    }
}

// Reads the whole of an open file, locked against writers while it is read: other readers are
// welcome, a program saving the file under an exclusive lock is not.
FileContent ReadOpenFile(int fd, const std::string& fileName, const SizeLimit& limitOf)
{
    struct stat info;
    if (fstat(fd, &info) != 0)
        throw OpenError(fileName, errno);
    // Linux opens a folder for reading; only reading it would fail.
    if (S_ISDIR(info.st_mode))
        throw OpenError(fileName, EISDIR);
    if (!S_ISREG(info.st_mode))
        return ReadStream(fd, limitOf);
    if (const int error = LockWithoutWaiting(fd, LOCK_SH))
        throw OpenError(fileName, error);
    try {
        FileContent bytes = ReadRegularFile(fd, static_cast<std::size_t>(info.st_size), limitOf);
        LockWithoutWaiting(fd, LOCK_UN);
        return bytes;
    } catch (...) {
        LockWithoutWaiting(fd, LOCK_UN);
        throw;
    }
}

} // namespace

FileContent ReadFileContent(const FileRef& file, const SizeLimit& limitOf)
{
    // A descriptor given open, such as standard input, is read from where it stands.
    if (file.fd >= 0)
        return ReadOpenFile(file.fd, file.name, limitOf);
    const FileDescriptor opened =
        FileDescriptor::Open(file.name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (!opened.IsOpen())
        throw OpenError(file.name, errno);
    return ReadOpenFile(opened.Get(), file.name, limitOf);
}

TStringList CutTextLines(std::unique_ptr<char[]> text, std::size_t size)
{
    const char* const start = text.get();
    const char* const end = Find(start, start + size, '\0');
    TStringList lines;
    lines.Hold(std::move(text), size);
    // Room for the lines is set aside generously at the start: what stays unused is never
    // touched and so takes no memory. A text of very short lines that needs more has the rest
    // counted, so that the room is made once more at most.
    auto room = static_cast<TStringList::Index>(static_cast<std::size_t>(end - start) / kBytesPerLineEstimate + 1);
    lines.Reserve(room);
    bool counted = false;
    ForEachLine(start, end, [&](std::string_view line) {
        if (room-- == 0 && !counted) {
            TStringList::Index rest = 0;
            ForEachLine(line.data(), end, [&rest](std::string_view) { ++rest; });
            lines.Reserve(lines.Count() + rest);
            counted = true;
        }
        lines.AddHeld(line);
    });
    return lines;
}

void ReadTextLines(TStringList& lines, const FileRef& file)
{
    FileContent bytes = ReadFileContent(file);
    lines = CutTextLines(std::move(bytes.data), bytes.size);
}

} // namespace sermora
