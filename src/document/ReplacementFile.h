#pragma once

#include "document/FileDescriptor.h"

#include <string>
#include <sys/stat.h>

namespace sermora {

// A new file in the folder of a file it is to replace, which takes the old file's place only once
// it is complete. Until then other programs see the old file alone, and a failure leaves no name
// of the new one behind: an unnamed file vanishes by itself, a hidden one is removed.
// The file a replacement is to take the place of: open, and as it was found.
struct ReplacedFile {
    int fd;
    struct stat info;
};

class ReplacementFile {
public:
    ReplacementFile() = default;
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    ~ReplacementFile();

    // Makes the file in `folder`: unnamed where the file system can, otherwise under a hidden
    // name made from `name`. It gets the owner, group, permission bits, ACL and user attributes
    // of `existing`; without an existing file, 0666 less the umask. Returns 0 or the errno of the
    // failure: EPERM when the owner or the group cannot be kept.
    int Create(const std::string& folder, const std::string& name, const ReplacedFile* existing);

    // As Create, but always under a hidden name, as on a file system without unnamed files.
    int CreateHidden(const std::string& folder, const std::string& name,
                     const ReplacedFile* existing);

    // Open to read as well, so that its content can be copied elsewhere.
    int Fd() const noexcept { return file_.Get(); }

    // Makes the written content durable and renames the file over `target`. Returns 0, or the
    // errno of the failing step; the new file is then gone again and `target` untouched.
    int Commit(const std::string& target);

private:
    int TakeOver(const ReplacedFile* existing);
    int LinkUnderHiddenName();
    void RemoveHiddenName() noexcept;

    FileDescriptor file_;
    std::string folder_;
    std::string name_;
    std::string hiddenPath_; // the file's name in the folder; empty while it has none
};

} // namespace sermora
