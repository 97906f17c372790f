#pragma once

#include <set>
#include <string>

namespace sermora::test {

// A fresh folder under /tmp, removed with everything in it when the object goes. Anyone may
// enter it, so that an unprivileged user can reach the fixtures inside.
class TempFolder {
public:
    // The folder is named "/tmp/<prefix>-XXXXXX".
    explicit TempFolder(const std::string& prefix = "sermora-test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    // The names in the folder, to show that a failure left nothing behind.
    std::set<std::string> Names() const { return NamesIn(path_); }

    static std::set<std::string> NamesIn(const std::string& folder);

private:
    std::string path_;
};

} // namespace sermora::test
