/*
 * Resolves a save's name to the end of its symbolic-link chain with lstat and readlink, at most 40
 * hops, and picks the SaveMethod from what the chain ends at.
 */
#include "document/SaveDestination.h"

#include "document/FileErrors.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace sermora {

namespace {

// As many links as the system itself follows in one name before it gives up with ELOOP.
constexpr int kMaxLinkHops = 40;

} // namespace

// For example "a/b" gives {"a", "b"}, "/x" gives {"/", "x"}, and "dir/" gives {"dir", ""}.
std::pair<std::string, std::string> SplitFolderAndName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

SaveDestination FindSaveDestination(const std::string& fileName)
{
    SaveDestination target{fileName};
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        if (lstat(target.path.c_str(), &target.info) != 0) {
            if (errno != ENOENT)
                throw CreateError(fileName, errno);
            // A name that ends in "/" can only be a folder, and no folder is made.
            if (SplitFolderAndName(target.path).second.empty())
                throw CreateError(fileName, fileName.empty() ? ENOENT : EISDIR);
            // A missing end, such as a dangling link's target, is returned with exists false and
            // Replace, so the save creates it.
            return target;
        }
        if (!S_ISLNK(target.info.st_mode)) {
            target.exists = true;
            if (S_ISDIR(target.info.st_mode))
                throw CreateError(fileName, EISDIR);
            // A regular file with one name keeps the default, Replace.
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
        // A relative link is resolved from the folder of the link itself: "docs/a" pointing to "b"
        // leads to "docs/b".
        target.path = !link.empty() && link.front() == '/'
                          ? link
                          : SplitFolderAndName(target.path).first + "/" + link;
    }
    throw CreateError(fileName, ELOOP);
}

} // namespace sermora
