#pragma once

#include "document/FileDescriptor.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace sermora {

// A durable copy of a file's old content, kept while the file is written in place: a failure
// writes it back, and a save killed part-way leaves it to be found. Each copy is a folder of its
// own under the user's cache folder, locked while its save runs, holding "content" (the bytes,
// mode 0600) and, once those are complete, "target" (the file's name).
class SaveCopy {
public:
    // Copies the first `size` bytes of the open file `fd`, saved under the absolute name
    // `target`. Raises EFCreateError naming the copy's place when it cannot be made.
    SaveCopy(int fd, off_t size, const std::string& target);
    SaveCopy(const SaveCopy&) = delete;
    SaveCopy& operator=(const SaveCopy&) = delete;

    // Gives the open file `fd` its old content again, durably. Returns 0 or the errno of the
    // failure.
    int WriteBack(int fd) const;

    // The copy is no longer needed.
    void Remove() noexcept;

    const std::string& ContentPath() const noexcept { return contentPath_; }

private:
    std::string folder_;
    std::string contentPath_;
    FileDescriptor lock_;
    FileDescriptor content_;
    off_t size_;
};

// An unnamed file in the same cache folder, to read and write, gone with its descriptor: the new
// content of a file written in place is made complete there before the old content is touched.
// `target` is the absolute name of the file saved. Raises EFCreateError as SaveCopy does.
FileDescriptor OpenSpoolFile(const std::string& target);

// A copy that a save left when it was killed or could not write the old content back.
struct AbandonedCopy {
    std::string content;
    std::string target;
};

// The copies under the cache folder that no running save holds. Those killed before they were
// complete are removed on the way: their file was not yet touched.
std::vector<AbandonedCopy> FindAbandonedCopies();

// What the user is told of an abandoned copy, as a message without its closing full stop.
std::string AbandonedCopyWarning(const AbandonedCopy& copy);

} // namespace sermora
