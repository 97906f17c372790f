#pragma once

#include <string>
#include <sys/stat.h>
#include <utility>

namespace sermora {

// How the new content reaches a file saved by name.
enum class SaveMethod {
    // A new file takes the old one's place, or is made where there was none.
    Replace,
    // A regular file is written where it is: it has other names that must see the new content
    // too (or, found only once the save is under way, it cannot be replaced).
    InPlace,
    // A device or FIFO takes the content as the stream it is.
    Stream,
};

// What saving under a name writes to: the end of its chain of symbolic links, so that a link
// stays a link and its target gets the new content.
struct SaveDestination {
    std::string path;
    bool exists = false;
    struct stat info {};
    SaveMethod method = SaveMethod::Replace;
};

// Follows the links of `fileName` as the system would, without opening anything: a FIFO is not
// opened before its writer is ready. Raises EFCreateError for a name that can only be a folder,
// a link that cannot be read or a chain of links that does not end.
SaveDestination FindSaveDestination(const std::string& fileName);

// The folder of `path` and its last component: "." for a bare name, "/" at the root.
std::pair<std::string, std::string> SplitFolderAndName(const std::string& path);

} // namespace sermora
