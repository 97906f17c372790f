#pragma once

// Small helpers for tests that work on real files: a temporary folder, whole-file reads and
// writes, another process holding a lock, and actions run as an unprivileged user.

#include "document/TStringList.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace sermora::test {

// A fresh folder under /tmp, removed with everything in it at the end of the test. Anyone may
// enter it, so that an unprivileged user can reach the fixtures inside.
class TempFolder {
public:
    TempFolder()
    {
        char name[] = "/tmp/sermora-test-XXXXXX";
        if (mkdtemp(name) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        path_ = name;
        chmod(name, 0755);
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    // The names in the folder, to show that a failure left nothing behind.
    std::set<std::string> Names() const { return NamesIn(path_); }

    static std::set<std::string> NamesIn(const std::string& folder)
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }

private:
    std::string path_;
};

// A cache folder of the test program's own, named by XDG_CACHE_HOME while the object lives, for
// the copies that saving in place keeps. Root and the unprivileged user may both keep theirs in it.
class PrivateCache {
public:
    PrivateCache()
    {
        mkdir(Copies().c_str(), 0777);
        chmod(Copies().c_str(), 01777);
        setenv("XDG_CACHE_HOME", folder_.Path().c_str(), 1);
    }
    ~PrivateCache() { unsetenv("XDG_CACHE_HOME"); }
    PrivateCache(const PrivateCache&) = delete;
    PrivateCache& operator=(const PrivateCache&) = delete;

    // Where the copies go.
    std::string Copies() const { return folder_ / "sermora"; }

private:
    TempFolder folder_;
};

// A test that needs what this machine cannot give, such as a mount of its own, is skipped.
class CannotRunHere : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A small tmpfs mounted at `path` (made if missing) while the object lives, standing for a full
// disk. `options` as mount(8) takes them: "size=420k,mode=0755".
class TmpfsMount {
public:
    TmpfsMount(std::string path, const std::string& options) : path_(std::move(path))
    {
        std::filesystem::create_directories(path_);
        if (mount("none", path_.c_str(), "tmpfs", 0, options.c_str()) != 0)
            throw CannotRunHere("cannot mount a tmpfs at " + path_);
    }
    ~TmpfsMount() { umount2(path_.c_str(), MNT_DETACH); }
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

private:
    std::string path_;
};

// A character device node at `path`, such as /dev/null (1, 3) or /dev/full (1, 7): a save must
// write to it, never replace it. Making one takes privileges.
inline void MakeDeviceNode(const std::string& path, unsigned major, unsigned minor)
{
    if (mknod(path.c_str(), S_IFCHR | 0666, makedev(major, minor)) != 0)
        throw CannotRunHere("cannot make a device node at " + path);
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write fixture " + path);
}

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    // Read as a whole: a character at a time is slow for the large files of some tests.
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return std::move(bytes).str();
}

inline std::vector<std::string> LinesOf(const TStringList& list)
{
    std::vector<std::string> lines;
    for (TStringList::Index i = 0; i < list.Count(); ++i)
        lines.push_back(list.Get(i));
    return lines;
}

inline TStringList ListOf(const std::vector<std::string>& lines)
{
    TStringList list;
    for (const std::string& line : lines)
        list.Add(line);
    return list;
}

inline ino_t InodeOf(const std::string& path)
{
    struct stat info {};
    lstat(path.c_str(), &info);
    return info.st_ino;
}

// Another process that holds an advisory lock (LOCK_SH or LOCK_EX) on a file for as long as this
// object lives.
class LockHolder {
public:
    LockHolder(const std::string& path, int operation)
    {
        int ready[2], release[2];
        if (pipe(ready) != 0 || pipe(release) != 0)
            throw std::runtime_error("pipe failed");
        child_ = fork();
        if (child_ == 0) {
            close(ready[0]);
            close(release[1]);
            const int fd = open(path.c_str(), O_RDONLY);
            const char locked = fd >= 0 && flock(fd, operation) == 0 ? 'y' : 'n';
            (void)!write(ready[1], &locked, 1);
            char byte;
            (void)!read(release[0], &byte, 1); // returns when the parent closes its end
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        release_ = release[1];
        char locked = 'n';
        (void)!read(ready[0], &locked, 1);
        close(ready[0]);
        if (locked != 'y')
            throw std::runtime_error("the other process could not lock " + path);
    }
    ~LockHolder()
    {
        close(release_);
        waitpid(child_, nullptr, 0);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

private:
    pid_t child_ = -1;
    int release_ = -1;
};

// A FIFO at `path`, made by the object and read to its end by a thread of its own, as another
// program reads it: everything written to it until Bytes() is asked for. A writing end of its own
// keeps the FIFO from ending early and lets it end then, whether a writer came or not.
class FifoReader {
public:
    explicit FifoReader(const std::string& path)
    {
        if (mkfifo(path.c_str(), 0666) != 0
            || (read_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) < 0
            || (hold_ = open(path.c_str(), O_WRONLY | O_CLOEXEC)) < 0
            || fcntl(read_, F_SETFL, 0) != 0)
            throw std::runtime_error("cannot make the FIFO " + path);
        thread_ = std::thread([this] {
            char block[1 << 16];
            for (ssize_t got; (got = read(read_, block, sizeof block)) > 0 || (got < 0 && errno == EINTR);)
                if (got > 0)
                    bytes_.append(block, static_cast<std::size_t>(got));
        });
    }
    ~FifoReader()
    {
        Bytes();
        close(read_);
    }
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;

    // Everything written so far; the FIFO is at its end.
    const std::string& Bytes()
    {
        if (thread_.joinable()) {
            close(hold_);
            thread_.join();
        }
        return bytes_;
    }

private:
    int read_ = -1;
    int hold_ = -1;
    std::string bytes_;
    std::thread thread_;
};

// A file size limit for this process while the object lives, standing for a full disk: a write
// stops short part-way. The signal the limit sends is ignored, as sermora-cli ignores it.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &previous_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, previous_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

// The user and group the tests drop to where the checks of file permissions matter: root passes
// them all.
constexpr uid_t kUnprivilegedUser = 65534;
constexpr gid_t kUnprivilegedGroup = 65534;

// Runs `action` in a child process as the unprivileged user. Returns "" when it succeeds,
// otherwise the message of what it threw.
inline std::string RunUnprivileged(const std::function<void()>& action)
{
    int result[2];
    if (pipe(result) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t child = fork();
    if (child == 0) {
        close(result[0]);
        std::string outcome;
        if (setgroups(0, nullptr) != 0 || setgid(kUnprivilegedGroup) != 0
            || setuid(kUnprivilegedUser) != 0) {
            outcome = "cannot drop privileges";
        } else {
            try {
                action();
            } catch (const std::exception& error) {
                outcome = error.what();
                if (outcome.empty())
                    outcome = "(empty message)";
            }
        }
        (void)!write(result[1], outcome.data(), outcome.size());
        _exit(0);
    }
    close(result[1]);
    std::string outcome;
    char buffer[512];
    ssize_t got;
    while ((got = read(result[0], buffer, sizeof buffer)) > 0)
        outcome.append(buffer, static_cast<std::size_t>(got));
    close(result[0]);
    waitpid(child, nullptr, 0);
    return outcome;
}

} // namespace sermora::test
