#pragma once

#include "books/BookLimits.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct zip;

namespace sermora {

// Whether the bytes begin as a zip archive does: a local file header, or the end record of an
// empty archive.
bool IsZipArchive(std::string_view bytes);

// A zip archive in memory, read with libzip. Everything unpacked from it counts against one budget,
// the uncompressed bytes a book may have, so a zip bomb fails before memory runs out whatever
// sizes its headers claim.
class ZipArchive {
public:
    // The bytes must outlive the archive. Raises EBookError for bytes libzip cannot read as
    // an archive, or for one that lists more entries than `limits` allow.
    ZipArchive(std::string_view bytes, const BookLimits& limits);

    // The names of its files, folders left out.
    std::vector<std::string> FileNames() const;
    bool Contains(const std::string& name) const;

    // The uncompressed bytes of the entry `name`. Raises EBookError when there is none, when
    // it does not unpack (a damaged or encrypted entry) or when it would exceed the budget left.
    std::string Read(const std::string& name);

private:
    struct Close {
        void operator()(zip* archive) const;
    };

    std::unique_ptr<zip, Close> archive_;
    std::size_t budget_;
    std::size_t limit_;
};

// "256 MiB", or the number of bytes when it is no whole number of MiB.
std::string SizeText(std::size_t bytes);

} // namespace sermora
