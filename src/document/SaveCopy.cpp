/*
 * Keeps a durable copy of a file's old content while that file is written in place, so a failed
 * save can write it back and a killed one leaves it to be found. The constructor makes a hidden
 * folder in the cache folder, locks it, and renames it to a "save-" name. It then writes and syncs
 * "content", writes "target", and syncs the folder; any failure removes the folder and raises.
 * FindAbandonedCopies takes the same lock without waiting, so folders held by running saves are
 * passed over. OpenSpoolFile shares the cache folder for a scratch file.
 */
#include "document/SaveCopy.h"

#include "document/Errors.h"
#include "document/FileErrors.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sermora {

namespace {

namespace fs = std::filesystem;

constexpr const char* kPrefix = "save-";
constexpr std::size_t kCopyBlock = 1 << 20;

// The program's folder in the user's cache, "" when the environment names none.
std::string CacheFolder()
{
    // Only an absolute value counts: a relative XDG_CACHE_HOME is passed over and HOME is tried
    // instead.
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache != nullptr && cache[0] == '/')
        return std::string(cache) + "/sermora";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.cache/sermora";
    return {};
}

// Copies `size` bytes from the start of one file to the start of another. Returns 0 or the errno
// of the failure; a file that ends early is EIO.
int CopyBytes(int from, int to, off_t size)
{
    // The buffer is never larger than the copy: a 100-byte file allocates 100 bytes, not 1 MiB.
    const auto block = std::make_unique<char[]>(std::min<std::size_t>(kCopyBlock, size));
    for (off_t at = 0; at < size;) {
        const std::size_t want = std::min<std::size_t>(kCopyBlock, size - at);
        // pread and pwrite take explicit offsets, so neither descriptor's own position is used or
        // moved.
        const ssize_t got = pread(from, block.get(), want, at);
        if (got < 0 && errno == EINTR)
            continue;
        // A read of 0 before `size` bytes means the source is shorter than promised, reported as
        // EIO.
        if (got <= 0)
            return got == 0 ? EIO : errno;
        // The system may take fewer bytes than asked, so each block is written in pieces at `at +
        // done` until all of it is put.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = pwrite(to, block.get() + done, got - done, at + done);
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                return put == 0 ? EIO : errno;
            done += put;
        }
        at += got;
    }
    return 0;
}

EFCreateError CopyError(const std::string& target, const std::string& folder, int error)
{
    return EFCreateError("Cannot keep a copy of \"" + target + "\" in \"" + folder
                         + "\" while it is written in place. " + SystemErrorText(error));
}

// O_EXCL makes an existing file an error (EEXIST) rather than something overwritten; the bytes are
// synced before the close, whose result is returned last.
int WriteWholeFile(const std::string& path, const std::string& bytes)
{
    FileDescriptor file =
        FileDescriptor::Open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (!file.IsOpen())
        return errno;
    if (::write(file.Get(), bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        return errno != 0 ? errno : EIO;
    if (fsync(file.Get()) != 0)
        return errno;
    return file.Close();
}

void RemoveCopyFolder(const std::string& folder) noexcept
{
    // The name first: a removal cut short then leaves an incomplete copy, which is not reported.
    (void)unlink((folder + "/target").c_str());
    (void)unlink((folder + "/content").c_str());
    (void)rmdir(folder.c_str());
}

// The cache folder, made when missing, for the copies kept while `target` is saved.
std::string MadeCacheFolder(const std::string& target)
{
    // An environment with no absolute cache or home folder raises ENOENT, naming "$XDG_CACHE_HOME"
    // as the folder.
    const std::string cache = CacheFolder();
    if (cache.empty())
        throw CopyError(target, "$XDG_CACHE_HOME", ENOENT);
    std::error_code ignored;
    // Errors are ignored here because the mkdir below reports whatever still stops the folder
    // being made.
    fs::create_directories(fs::path(cache).parent_path(), ignored);
    // EEXIST is accepted, so a cache folder left by an earlier save is reused.
    if (mkdir(cache.c_str(), 0700) != 0 && errno != EEXIST)
        throw CopyError(target, cache, errno);
    return cache;
}

} // namespace

SaveCopy::SaveCopy(int fd, off_t size, const std::string& target) : size_(size)
{
    const std::string cache = MadeCacheFolder(target);
    // Made under a name the search for abandoned copies passes over, and given its own only
    // once it is locked.
    std::string made = cache + "/.new-XXXXXX";
    if (mkdtemp(made.data()) == nullptr)
        throw CopyError(target, cache, errno);
    lock_ = FileDescriptor::Open(made.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The final name keeps the six characters mkdtemp chose: ".new-ab12cd" becomes "save-ab12cd".
    folder_ = cache + "/" + kPrefix + made.substr(made.size() - 6);
    if (!lock_.IsOpen() || LockWithoutWaiting(lock_.Get(), LOCK_EX) != 0
        || std::rename(made.c_str(), folder_.c_str()) != 0) {
        // errno is taken before rmdir, which may overwrite it.
        const int error = errno;
        (void)rmdir(made.c_str());
        throw CopyError(target, cache, error);
    }
    contentPath_ = folder_ + "/content";
    content_ = FileDescriptor::Open(contentPath_.c_str(),
                                    O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // When the open failed, the error is the open's own errno.
    int error = content_.IsOpen() ? CopyBytes(fd, content_.Get(), size) : errno;
    if (error == 0 && fsync(content_.Get()) != 0)
        error = errno;
    // "target" is written only after "content" is synced, so a folder holding "target" always
    // holds a complete copy.
    if (error == 0)
        error = WriteWholeFile(folder_ + "/target", target);
    // Syncing the folder makes both new entries durable, not only their bytes.
    if (error == 0 && fsync(lock_.Get()) != 0)
        error = errno;
    if (error != 0) {
        RemoveCopyFolder(folder_);
        throw CopyError(target, cache, error);
    }
}

// The old bytes go back from offset 0, and the truncation then cuts off any new content that
// reached past the old end.
int SaveCopy::WriteBack(int fd) const
{
    if (const int error = CopyBytes(content_.Get(), fd, size_))
        return error;
    if (ftruncate(fd, size_) != 0 || fsync(fd) != 0)
        return errno;
    return 0;
}

void SaveCopy::Remove() noexcept
{
    RemoveCopyFolder(folder_);
}

FileDescriptor OpenSpoolFile(const std::string& target)
{
    const std::string cache = MadeCacheFolder(target);
    // O_TMPFILE makes a file with no name in the cache folder, which vanishes when its descriptor
    // closes.
    FileDescriptor spool = FileDescriptor::Open(cache.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (spool.IsOpen())
        return spool;
    // Where the file system has no unnamed files, a name given up at once does as well.
    std::string name = cache + "/.spool-XXXXXX";
    spool = FileDescriptor(mkostemp(name.data(), O_CLOEXEC));
    if (!spool.IsOpen())
        throw CopyError(target, cache, errno);
    (void)unlink(name.c_str());
    return spool;
}

std::vector<AbandonedCopy> FindAbandonedCopies()
{
    std::vector<AbandonedCopy> copies;
    const std::string cache = CacheFolder();
    std::error_code error;
    // An empty or unreadable cache folder sets `error` and gives no entries, so the result is
    // empty.
    for (const auto& entry : fs::directory_iterator(cache, error)) {
        const std::string folder = entry.path().string();
        // Only "save-" folders are looked at; the ".new-" folders of saves still being set up are
        // passed over.
        if (!entry.path().filename().string().starts_with(kPrefix))
            continue;
        const FileDescriptor lock =
            FileDescriptor::Open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // A folder that cannot be locked at once belongs to a running save and is left alone.
        if (!lock.IsOpen() || LockWithoutWaiting(lock.Get(), LOCK_EX) != 0)
            continue;
        std::ifstream targetFile(folder + "/target", std::ios::binary);
        // No "target" means the copy was never completed, so the file itself was never touched and
        // the folder is removed.
        if (!targetFile) {
            RemoveCopyFolder(folder);
            continue;
        }
        // The target name is read whole, byte for byte, as the constructor wrote it.
        copies.push_back({folder + "/content",
                          std::string(std::istreambuf_iterator<char>(targetFile), {})});
    }
    return copies;
}

std::string AbandonedCopyWarning(const AbandonedCopy& copy)
{
    return "A save of \"" + copy.target + "\" did not finish; its old content is kept in \""
           + copy.content + "\"";
}

} // namespace sermora
