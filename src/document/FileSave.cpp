#include "document/FileSave.h"

#include "document/FileErrors.h"
#include "document/ReplacementFile.h"
#include "document/SaveCopy.h"
#include "document/SaveSteps.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <unistd.h>

namespace sermora {

namespace {

constexpr std::size_t kCopyBlock = 1 << 20;

// Locks a regular file against other saves and readers while it is written, without waiting.
// An exclusive lock already there is another save's; a shared one, a reader's.
void LockForSaving(int fd, const std::string& fileName)
{
    if (LockWithoutWaiting(fd, LOCK_EX) == 0)
        return;
    if (LockWithoutWaiting(fd, LOCK_SH) != 0)
        throw EFCreateError("Another save of \"" + AbsoluteFileName(fileName) + "\" is running");
    LockWithoutWaiting(fd, LOCK_UN);
    throw CreateError(fileName, EWOULDBLOCK);
}

// Opens the existing file for writing, which is what it takes to replace it: a read-only file or
// one without write access is refused as the system refuses to write it. A regular file is
// locked until it has been saved.
FileDescriptor OpenExisting(const SaveDestination& target, const std::string& fileName)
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
    if (S_ISREG(target.info.st_mode))
        LockForSaving(file.Get(), fileName);
    return file;
}

// Makes room for `size` bytes, so that the disk cannot fill up while the old content is being
// overwritten. Returns 0 or the errno of the failure, which leaves the file as it was.
int Reserve(int fd, off_t oldSize, off_t size)
{
    if (size == 0)
        return 0;
    const int error = posix_fallocate(fd, 0, size);
    struct stat now;
    if (error != 0 && fstat(fd, &now) == 0 && now.st_size > oldSize)
        (void)ftruncate(fd, oldSize);
    return error;
}

// Writes the first `size` bytes of the file `from` to `output`. Returns 0 or the errno of the
// failure; a file that ends early is EIO.
int CopyContent(int from, off_t size, SaveOutput& output)
{
    const auto block = std::make_unique<char[]>(std::min<std::size_t>(kCopyBlock, size));
    for (off_t at = 0; at < size;) {
        const ssize_t got = pread(from, block.get(), std::min<std::size_t>(kCopyBlock, size - at), at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got == 0 ? EIO : errno;
        if (!output.Write(block.get(), static_cast<std::size_t>(got)))
            return output.Error().value();
        at += got;
    }
    return 0;
}

// The folder may not take a new file, or may not let it replace the old one, while the old file
// itself is open to writing; the new file may not be given the old one's owner or group.
bool CallsForWritingInPlace(int error)
{
    return error == EACCES || error == EPERM;
}

} // namespace

FileSave::FileSave(const FileRef& file, WriteFailureText failureText)
    : file_(file), failureText_(failureText)
{
    if (file_.fd < 0) {
        target_ = FindSaveDestination(file_.name);
        seekable_ = target_.method != SaveMethod::Stream;
        return;
    }
    if (fstat(file_.fd, &target_.info) != 0)
        throw CreateError(file_.name, errno);
    target_.exists = true;
    const int flags = fcntl(file_.fd, F_GETFL);
    seekable_ = S_ISREG(target_.info.st_mode) && flags >= 0 && (flags & O_APPEND) == 0;
}

bool FileSave::WritesAside() const noexcept
{
    return file_.fd < 0 && target_.method != SaveMethod::Stream;
}

void FileSave::Save(const ContentWriter& write)
{
    if (file_.fd >= 0) {
        SaveToOpenFile(write);
        return;
    }
    FileDescriptor existing;
    if (target_.exists)
        existing = OpenExisting(target_, file_.name);
    switch (target_.method) {
    case SaveMethod::Stream: {
        SaveOutput output(existing.Get(), SaveOutput::Kind::Stream);
        WriteContent(write, output);
        if (const int error = existing.Close())
            Fail(error);
        return;
    }
    case SaveMethod::InPlace: {
        off_t size = 0;
        const FileDescriptor content = Spool(write, size);
        WriteInPlace(existing, content, size);
        return;
    }
    case SaveMethod::Replace:
        Replace(existing, write);
        return;
    }
}

// A descriptor given open, such as standard output, takes the content where it stands, as the
// shell opened it: it is never replaced or emptied. A regular file is locked while it is
// written, and left at the end of the content.
void FileSave::SaveToOpenFile(const ContentWriter& write)
{
    if (!S_ISREG(target_.info.st_mode)) {
        SaveOutput output(file_.fd, SaveOutput::Kind::Stream);
        WriteContent(write, output);
        return;
    }
    LockForSaving(file_.fd, file_.name);
    try {
        SaveOutput output(file_.fd, seekable_ ? SaveOutput::Kind::Seekable : SaveOutput::Kind::Stream);
        WriteContent(write, output);
        if (output.Seek(output.Size()) < 0)
            Fail(errno);
        // A file system may report a failed write only when the data goes to the disk.
        if (fsync(file_.fd) != 0)
            Fail(errno);
    } catch (...) {
        LockWithoutWaiting(file_.fd, LOCK_UN);
        throw;
    }
    LockWithoutWaiting(file_.fd, LOCK_UN);
}

void FileSave::Replace(FileDescriptor& existing, const ContentWriter& write)
{
    const auto [folder, name] = SplitFolderAndName(target_.path);
    const ReplacedFile old{existing.Get(), target_.info};
    ReplacementFile replacement;
    std::error_code error = replacement.Create(folder, name, target_.exists ? &old : nullptr);
    if (error) {
        if (!existing.IsOpen() || !CallsForWritingInPlace(error.value()))
            throw CreateError(file_.name, error.value());
        off_t size = 0;
        const FileDescriptor content = Spool(write, size);
        WriteInPlace(existing, content, size);
        return;
    }
    SaveOutput output(replacement.Fd(), SaveOutput::Kind::Seekable);
    WriteContent(write, output);
    // Held past the commit, which closes the file: a rename the folder refuses leaves the
    // content to be written over the old file in place.
    FileDescriptor content;
    if (existing.IsOpen()) {
        content = FileDescriptor(fcntl(replacement.Fd(), F_DUPFD_CLOEXEC, 0));
        if (!content.IsOpen())
            Fail(errno);
    }
    error = replacement.Commit(target_.path);
    if (!error)
        return;
    if (!existing.IsOpen() || !CallsForWritingInPlace(error.value()))
        Fail(error.value());
    WriteInPlace(existing, content, output.Size());
}

// The whole new content in a scratch file of its own, written once: what is written in place
// must be complete before the old content is touched. A failure to write it is the save's.
FileDescriptor FileSave::Spool(const ContentWriter& write, off_t& size)
{
    FileDescriptor spool = OpenSpoolFile(AbsoluteFileName(target_.path));
    SaveOutput output(spool.Get(), SaveOutput::Kind::Seekable, false);
    WriteContent(write, output);
    size = output.Size();
    return spool;
}

// Writes the first `size` bytes of `content` over the old content of the regular file itself,
// which keeps its inode, its other names, its owner and its permissions. A durable copy of the
// old content is made first and written back after any failure; a kill leaves it to be found by
// the next run.
void FileSave::WriteInPlace(FileDescriptor& file, const FileDescriptor& content, off_t size)
{
    const int fd = file.Get();
    if ((fcntl(fd, F_GETFL) & O_ACCMODE) != O_RDWR)
        throw CreateError(file_.name, EACCES);
    struct stat old;
    if (fstat(fd, &old) != 0)
        throw CreateError(file_.name, errno);
    SaveCopy copy(fd, old.st_size, AbsoluteFileName(target_.path));
    ReachSaveStep(SaveStep::CopyKept);
    if (const int error = Reserve(fd, old.st_size, size)) {
        copy.Remove();
        Fail(error);
    }
    const auto restoreOldContent = [&](int error) {
        if (copy.WriteBack(fd))
            Fail(error, "The old content of \"" + AbsoluteFileName(target_.path) + "\" is kept in \""
                            + copy.ContentPath() + "\"");
        copy.Remove();
    };
    int error = 0;
    try {
        SaveOutput output(fd, SaveOutput::Kind::Seekable);
        error = CopyContent(content.Get(), size, output);
        if (error == 0 && ftruncate(fd, size) != 0)
            error = errno;
        if (error == 0) {
            ReachSaveStep(SaveStep::BeforeSync);
            // A file system may report a failed write only when the data goes to the disk.
            if (fsync(fd) != 0)
                error = errno;
        }
    } catch (...) {
        restoreOldContent(EIO);
        throw;
    }
    if (error != 0) {
        restoreOldContent(error);
        Fail(error);
    }
    ReachSaveStep(SaveStep::BeforeCopyRemoved);
    copy.Remove();
    if (const int closeError = file.Close())
        Fail(closeError);
}

void FileSave::WriteContent(const ContentWriter& write, SaveOutput& output)
{
    try {
        write(output);
    } catch (const EWriteError&) {
        Fail(output.Error().value());
    }
    if (output.Error())
        Fail(output.Error().value());
}

void FileSave::Fail(int error, const std::string& note)
{
    std::string message = "Stream write error";
    if (failureText_ == WriteFailureText::FileAndCause)
        message = "Cannot write \"" + AbsoluteFileName(file_.name) + "\": " + SystemErrorText(error != 0 ? error : EIO);
    if (!note.empty())
        message += ". " + note;
    throw EWriteError(message);
}

} // namespace sermora
