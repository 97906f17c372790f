/*
 * Creates a unique folder under /tmp, opens it to other users, and removes the whole tree when the
 * object is destroyed. NamesIn lists the entry names of any folder.
 */
#include "TempFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace sermora::test {

TempFolder::TempFolder(const std::string& prefix)
{
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    // mkdtemp overwrites the trailing XXXXXX in place, so it needs a writable buffer ending in a
    // null byte.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = name.data();
    // mkdtemp creates the folder with mode 0700. This widens it so that other users can enter it.
    chmod(path_.c_str(), 0755);
}

TempFolder::~TempFolder()
{
    // Using the error_code overload keeps the destructor from throwing.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::set<std::string> TempFolder::NamesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

} // namespace sermora::test
