#include "document/ExtendedAttributes.h"

#include <cerrno>
#include <string>
#include <string_view>
#include <sys/xattr.h>
#include <vector>

namespace sermora {

namespace {

constexpr const char* kAccessAcl = "system.posix_acl_access";

// Reads what `query` gives as fgetxattr and flistxattr do: the size first, then the bytes, again
// when they grew in between. Returns the errno of a failure, or 0.
template <typename Query>
int ReadSized(std::vector<char>& bytes, Query query)
{
    for (;;) {
        const ssize_t size = query(nullptr, 0);
        if (size < 0)
            return errno;
        bytes.resize(static_cast<std::size_t>(size));
        const ssize_t got = query(bytes.data(), bytes.size());
        if (got >= 0) {
            bytes.resize(static_cast<std::size_t>(got));
            return 0;
        }
        if (errno != ERANGE)
            return errno;
    }
}

// The attributes whose loss changes who may use the file or what it tells its users.
bool MustBeKept(std::string_view name)
{
    return name == kAccessAcl || name.starts_with("user.");
}

bool IsUnsupported(int error)
{
    return error == ENOTSUP || error == ENOSYS;
}

} // namespace

int CopyExtendedAttributes(int from, int to)
{
    std::vector<char> names;
    if (const int error = ReadSized(names, [from](char* list, std::size_t size) {
            return flistxattr(from, list, size);
        }))
        return IsUnsupported(error) ? 0 : error;
    bool hasAcl = false;
    std::vector<char> value;
    for (std::size_t at = 0; at < names.size();) {
        const std::string name(names.data() + at);
        at += name.size() + 1;
        hasAcl = hasAcl || name == kAccessAcl;
        int error = ReadSized(value, [&](char* bytes, std::size_t size) {
            return fgetxattr(from, name.c_str(), bytes, size);
        });
        if (error == 0 && fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0)
            error = errno;
        // One that went away meanwhile is no loss.
        if (error != 0 && error != ENODATA && MustBeKept(name))
            return error;
    }
    // A folder's default ACL gives a new file one that the old file did not have.
    if (!hasAcl && fremovexattr(to, kAccessAcl) != 0 && errno != ENODATA && !IsUnsupported(errno))
        return errno;
    return 0;
}

} // namespace sermora
