#include "document/TextFile.h"

#include "document/FileDescriptor.h"
#include "document/FileErrors.h"
#include "document/ReplacementFile.h"
#include "document/SaveCopy.h"
#include "document/SaveSteps.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace sermora {

namespace {

// As many links as the system itself follows in one name before it gives up with ELOOP.
constexpr int kMaxLinkHops = 40;

// The whole new content of a file: its size, known before a byte is written, and what writes it
// to the descriptor it is given, raising EWriteError when not all of it gets there. Saving may
// write it a second time, on the old file itself, when the folder refuses the new one.
struct ContentWriter {
    std::size_t size;
    std::function<void(int fd)> write;
};

std::pair<std::string, std::string> SplitFolderAndName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// How the new content reaches the file.
enum class SaveMethod {
    // A new file takes the old one's place, or is made where there was none.
    Replace,
    // A regular file is written where it is: it has other names that must see the new content
    // too, or it cannot be replaced (see CallsForWritingInPlace).
    InPlace,
    // A device or FIFO takes the content as the stream it is.
    Stream,
};

// What saving under a name writes to: the end of its chain of symbolic links, so that a link
// stays a link and its target gets the new content.
struct SaveTarget {
    std::string path;
    bool exists = false;
    struct stat info {};
    SaveMethod method = SaveMethod::Replace;
};

SaveTarget FindSaveTarget(const std::string& fileName)
{
    SaveTarget target{fileName};
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        if (lstat(target.path.c_str(), &target.info) != 0) {
            if (errno != ENOENT)
                throw CreateError(fileName, errno);
            // A name that ends in "/" can only be a folder, and no folder is made.
            if (SplitFolderAndName(target.path).second.empty())
                throw CreateError(fileName, fileName.empty() ? ENOENT : EISDIR);
            return target;
        }
        if (!S_ISLNK(target.info.st_mode)) {
            target.exists = true;
            if (!S_ISREG(target.info.st_mode))
                target.method = SaveMethod::Stream;
            else if (target.info.st_nlink > 1)
                target.method = SaveMethod::InPlace;
            return target;
        }
        std::error_code error;
        const std::string link = std::filesystem::read_symlink(target.path, error).string();
        if (error)
            throw CreateError(fileName, error.value());
        target.path = !link.empty() && link.front() == '/'
                          ? link
                          : SplitFolderAndName(target.path).first + "/" + link;
    }
    throw CreateError(fileName, ELOOP);
}

// Opens the existing file for writing, which is what it takes to replace it: a read-only file or
// one without write access is refused as the system refuses to write it. A regular file is
// locked against other readers and writers until it has been replaced.
FileDescriptor OpenExisting(const SaveTarget& target, const std::string& fileName)
{
    const int flags = O_CLOEXEC | O_NOCTTY;
    // A regular file written in place is read first, for the copy of its old content.
    FileDescriptor file;
    if (S_ISREG(target.info.st_mode))
        file = FileDescriptor::Open(target.path.c_str(), O_RDWR | flags);
    if (!file.IsOpen())
        file = FileDescriptor::Open(target.path.c_str(), O_WRONLY | flags);
    if (!file.IsOpen())
        throw CreateError(fileName, errno);
    if (S_ISREG(target.info.st_mode)) {
        if (const int error = LockWithoutWaiting(file.Get(), LOCK_EX))
            throw CreateError(fileName, error);
    }
    return file;
}

// Writes all of `block`, in as many writes as the system takes; a write that fails or writes
// nothing raises EWriteError.
void WriteAll(int fd, std::string_view block)
{
    std::size_t done = 0;
    while (done < block.size()) {
        const ssize_t written = ::write(fd, block.data() + done, block.size() - done);
        if (written > 0) {
            done += static_cast<std::size_t>(written);
            ReachSaveStep(SaveStep::BytesWritten);
        } else if (written == 0 || errno != EINTR)
            throw EWriteError();
    }
}

// Gathers small pieces into blocks of `blockSize` bytes before each write, so that saving needs
// no copy of the whole document and few system calls; a piece larger than a block is written
// from where it lies.
class BlockedWriter {
public:
    BlockedWriter(int fd, std::size_t blockSize)
        : fd_(fd), blockSize_(blockSize), block_(new char[blockSize])
    {
    }

    void Append(std::string_view bytes)
    {
        if (bytes.size() > blockSize_ - used_) {
            Flush();
            if (bytes.size() > blockSize_) {
                WriteAll(fd_, bytes);
                return;
            }
        }
        // An empty line may have no bytes at all to copy from.
        if (!bytes.empty()) {
            std::memcpy(block_.get() + used_, bytes.data(), bytes.size());
            used_ += bytes.size();
        }
    }

    void Flush()
    {
        WriteAll(fd_, std::string_view(block_.get(), used_));
        used_ = 0;
    }

private:
    int fd_;
    std::size_t blockSize_;
    std::unique_ptr<char[]> block_;
    std::size_t used_ = 0;
};

// Writes every line followed by CR LF, through a block of at most 1 MiB: no larger than the
// file, as a fresh megabyte for a small file costs more than writing it.
void WriteLines(int fd, const TStringList& lines, std::size_t fileSize)
{
    constexpr std::size_t kLargestBlock = 1 << 20;
    BlockedWriter writer(fd, std::min(fileSize, kLargestBlock));
    for (TStringList::Index i = 0; i < lines.Count(); ++i) {
        writer.Append(lines[i]);
        writer.Append("\r\n");
    }
    writer.Flush();
}

std::size_t SizeOfLines(const TStringList& lines)
{
    std::size_t size = 0;
    for (TStringList::Index i = 0; i < lines.Count(); ++i)
        size += lines[i].size() + 2;
    return size;
}

// A descriptor given open, such as standard output, takes the content where it stands, as the
// stream it is: it is never replaced or emptied. A regular file is locked while it is written.
void WriteToOpenFile(const FileRef& file, const ContentWriter& content)
{
    struct stat info;
    if (fstat(file.fd, &info) != 0)
        throw CreateError(file.name, errno);
    if (!S_ISREG(info.st_mode)) {
        content.write(file.fd);
        return;
    }
    if (const int error = LockWithoutWaiting(file.fd, LOCK_EX))
        throw CreateError(file.name, error);
    try {
        content.write(file.fd);
        // A file system may report a failed write only when the data goes to the disk.
        if (fsync(file.fd) != 0)
            throw EWriteError();
    } catch (...) {
        LockWithoutWaiting(file.fd, LOCK_UN);
        throw;
    }
    LockWithoutWaiting(file.fd, LOCK_UN);
}

// Makes room for `size` bytes, so that the disk cannot fill up while the old content is being
// overwritten. A failure leaves the file as it was.
int Reserve(int fd, off_t oldSize, std::size_t size)
{
    if (size == 0)
        return 0;
    const int error = posix_fallocate(fd, 0, static_cast<off_t>(size));
    struct stat now;
    if (error != 0 && fstat(fd, &now) == 0 && now.st_size > oldSize)
        (void)ftruncate(fd, oldSize);
    return error;
}

// Writes the content over the old one in the regular file itself, which keeps its inode, its
// other names, its owner and its permissions. A durable copy of the old content is made first
// and written back after any failure; a kill leaves it to be found by the next run.
void WriteInPlace(FileDescriptor& file, const std::string& path, const ContentWriter& content,
                  const std::string& fileName)
{
    const int fd = file.Get();
    if ((fcntl(fd, F_GETFL) & O_ACCMODE) != O_RDWR)
        throw CreateError(fileName, EACCES);
    struct stat old;
    if (fstat(fd, &old) != 0)
        throw CreateError(fileName, errno);
    SaveCopy copy(fd, old.st_size, AbsoluteFileName(path));
    ReachSaveStep(SaveStep::CopyKept);
    if (Reserve(fd, old.st_size, content.size) != 0) {
        copy.Remove();
        throw EWriteError();
    }
    try {
        content.write(fd);
        if (ftruncate(fd, static_cast<off_t>(content.size)) != 0)
            throw EWriteError();
        ReachSaveStep(SaveStep::BeforeSync);
        // A file system may report a failed write only when the data goes to the disk.
        if (fsync(fd) != 0)
            throw EWriteError();
    } catch (...) {
        if (copy.WriteBack(fd) != 0)
            throw EWriteError("Stream write error. The old content of \"" + AbsoluteFileName(path)
                              + "\" is kept in \"" + copy.ContentPath() + "\"");
        copy.Remove();
        throw;
    }
    ReachSaveStep(SaveStep::BeforeCopyRemoved);
    copy.Remove();
    if (file.Close() != 0)
        throw EWriteError();
}

// The folder may not take a new file, or may not let it replace the old one, while the old file
// itself is open to writing; the new file may not be given the old one's owner or group.
bool CallsForWritingInPlace(int error)
{
    return error == EACCES || error == EPERM;
}

// Saves what `content` writes as the whole content of the file.
void SaveFile(const ContentWriter& content, const FileRef& file)
{
    if (file.fd >= 0) {
        WriteToOpenFile(file, content);
        return;
    }
    const std::string& fileName = file.name;
    const SaveTarget target = FindSaveTarget(fileName);
    FileDescriptor existing;
    if (target.exists)
        existing = OpenExisting(target, fileName);
    if (target.method == SaveMethod::Stream) {
        content.write(existing.Get());
        if (existing.Close() != 0)
            throw EWriteError();
        return;
    }
    if (target.method == SaveMethod::InPlace) {
        WriteInPlace(existing, target.path, content, fileName);
        return;
    }

    const auto [folder, name] = SplitFolderAndName(target.path);
    const ReplacedFile old{existing.Get(), target.info};
    int error;
    // The new file is gone again before the old one is written in place.
    {
        ReplacementFile replacement;
        error = replacement.Create(folder, name, target.exists ? &old : nullptr);
        if (error == 0) {
            content.write(replacement.Fd());
            error = replacement.Commit(target.path);
            if (error != 0 && !(existing.IsOpen() && CallsForWritingInPlace(error)))
                throw EWriteError();
        }
    }
    if (error == 0)
        return;
    if (!existing.IsOpen() || !CallsForWritingInPlace(error))
        throw CreateError(fileName, error);
    WriteInPlace(existing, target.path, content, fileName);
}

} // namespace

void WriteTextLines(const TStringList& lines, const FileRef& file)
{
    const std::size_t size = SizeOfLines(lines);
    SaveFile({size, [&lines, size](int fd) { WriteLines(fd, lines, size); }}, file);
}

void WriteTextFile(std::string_view bytes, const FileRef& file)
{
    SaveFile({bytes.size(), [bytes](int fd) { WriteAll(fd, bytes); }}, file);
}

} // namespace sermora
