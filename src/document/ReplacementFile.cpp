#include "document/ReplacementFile.h"

#include "document/ExtendedAttributes.h"
#include "document/SaveSteps.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace sermora {

namespace {

// Tries for a free hidden name before giving up with EEXIST.
constexpr int kNameAttempts = 100;

// Keeps the hidden name within the 255 bytes a file name may have.
constexpr std::size_t kNameStemLength = 200;

// ".<name>.<eight random hex digits>" in `folder`.
std::string HiddenPath(const std::string& folder, const std::string& name)
{
    static std::random_device random;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x", static_cast<unsigned>(random()));
    return folder + "/." + name.substr(0, kNameStemLength) + suffix;
}

// An unnamed file gets its name through its /proc link; without /proc only privileged
// processes could name it.
bool CanNameUnnamedFiles()
{
    return access("/proc/self/fd", F_OK) == 0;
}

bool IsUnnamedFileUnsupported(int error)
{
    // EISDIR: a kernel that does not know O_TMPFILE takes it for O_DIRECTORY.
    return error == EOPNOTSUPP || error == EISDIR;
}

// Gives the new file the owner and group of the old one. Giving a file away takes privileges, and
// a user may give it only a group of their own: EPERM when either cannot be kept.
int KeepOwnerAndGroup(int fd, const struct stat& old)
{
    struct stat created;
    if (fstat(fd, &created) != 0)
        return errno;
    if (created.st_uid == old.st_uid && created.st_gid == old.st_gid)
        return 0;
    return fchown(fd, old.st_uid, old.st_gid) == 0 ? 0 : EPERM;
}

} // namespace

ReplacementFile::~ReplacementFile()
{
    RemoveHiddenName();
}

int ReplacementFile::Create(const std::string& folder, const std::string& name,
                            const ReplacedFile* existing)
{
    if (!CanNameUnnamedFiles())
        return CreateHidden(folder, name, existing);
    // The permission bits of an existing file are set once its owner is; until then only we may
    // open it.
    const mode_t mode = existing != nullptr ? 0600 : 0666;
    file_ = FileDescriptor::Open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (!file_.IsOpen()) {
        const int error = errno;
        return IsUnnamedFileUnsupported(error) ? CreateHidden(folder, name, existing) : error;
    }
    folder_ = folder;
    name_ = name;
    return TakeOver(existing);
}

int ReplacementFile::CreateHidden(const std::string& folder, const std::string& name,
                                  const ReplacedFile* existing)
{
    const mode_t mode = existing != nullptr ? 0600 : 0666;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string path = HiddenPath(folder, name);
        file_ = FileDescriptor::Open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (file_.IsOpen()) {
            folder_ = folder;
            name_ = name;
            hiddenPath_ = std::move(path);
            return TakeOver(existing);
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

int ReplacementFile::TakeOver(const ReplacedFile* existing)
{
    if (existing == nullptr)
        return 0;
    const struct stat& old = existing->info;
    int error = KeepOwnerAndGroup(file_.Get(), old);
    if (error == 0)
        error = CopyExtendedAttributes(existing->fd, file_.Get());
    // Last: a change of owner clears the set-user-ID and set-group-ID bits.
    if (error == 0 && fchmod(file_.Get(), old.st_mode & 07777) != 0)
        error = errno;
    if (error != 0) {
        RemoveHiddenName();
        file_.Close();
    }
    return error;
}

int ReplacementFile::LinkUnderHiddenName()
{
    const std::string self = "/proc/self/fd/" + std::to_string(file_.Get());
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string path = HiddenPath(folder_, name_);
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            hiddenPath_ = std::move(path);
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

int ReplacementFile::Commit(const std::string& target)
{
    int error = 0;
    ReachSaveStep(SaveStep::BeforeSync);
    if (fsync(file_.Get()) != 0)
        error = errno;
    else if (hiddenPath_.empty())
        error = LinkUnderHiddenName();
    if (error == 0)
        error = file_.Close();
    if (error == 0)
        ReachSaveStep(SaveStep::BeforeRename);
    if (error == 0 && std::rename(hiddenPath_.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0) {
        RemoveHiddenName();
        return error;
    }
    hiddenPath_.clear();
    return 0;
}

void ReplacementFile::RemoveHiddenName() noexcept
{
    if (!hiddenPath_.empty()) {
        (void)unlink(hiddenPath_.c_str());
        hiddenPath_.clear();
    }
}

} // namespace sermora
