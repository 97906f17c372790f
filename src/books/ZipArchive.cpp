/*
 * Wraps libzip around a book's bytes held in memory: the constructor opens the archive from a
 * buffer source and bounds its entry count, FileNames and Contains look entries up by name, and
 * Read unpacks one entry into a string. Every Read draws on one byte budget. The budget starts at
 * limits.maxBytes and shrinks by each entry's unpacked size, so the bound holds for the total over
 * all reads of one archive, not only for each entry.
 */
#include "books/ZipArchive.h"

#include "books/BookErrors.h"

#include <zip.h>

namespace sermora {

namespace {

// Each zip_fread asks for at most this much, so a large entry is unpacked in steps and the budget
// is checked between them.
constexpr std::size_t kReadSize = 64 * 1024;

// zip_error_fini releases the error, so it must not be used after this returns.
std::string ZipErrorText(zip_error_t& error)
{
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

} // namespace

bool IsZipArchive(std::string_view bytes)
{
    return bytes.starts_with(std::string_view("PK\x03\x04", 4)) || bytes.starts_with(std::string_view("PK\x05\x06", 4));
}

// 268435456 gives "256 MiB"; 1500000, or anything under 1 MiB such as 0, gives "1500000 bytes" or
// "0 bytes".
std::string SizeText(std::size_t bytes)
{
    constexpr std::size_t kMiB = 1024 * 1024;
    if (bytes >= kMiB && bytes % kMiB == 0)
        return std::to_string(bytes / kMiB) + " MiB";
    return std::to_string(bytes) + " bytes";
}

void ZipArchive::Close::operator()(zip* archive) const
{
    zip_discard(archive);
}

ZipArchive::ZipArchive(std::string_view bytes, const BookLimits& limits)
    : budget_(limits.maxBytes), limit_(limits.maxBytes)
{
    zip_error_t error;
    zip_error_init(&error);
    // The last argument 0 leaves the bytes with the caller and libzip does not free them, which is
    // why they must outlive the archive.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source)
        throw EBookError("it is not a readable zip archive: " + ZipErrorText(error));
    archive_.reset(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive_) {
        // A failed open leaves the source with the caller, so it is freed here; once the open
        // succeeds, the archive owns it.
        zip_source_free(source);
        throw EBookError("it is not a readable zip archive: " + ZipErrorText(error));
    }
    zip_error_fini(&error);
    const zip_int64_t entries = zip_get_num_entries(archive_.get(), 0);
    if (entries < 0 || static_cast<std::size_t>(entries) > limits.maxEntries)
        throw EBookError("its archive lists " + std::to_string(entries) + " entries, more than the "
                                + std::to_string(limits.maxEntries) + " a book may have");
}

std::vector<std::string> ZipArchive::FileNames() const
{
    std::vector<std::string> names;
    const zip_int64_t entries = zip_get_num_entries(archive_.get(), 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
        const char* name = zip_get_name(archive_.get(), static_cast<zip_uint64_t>(i), 0);
        // Entries without a name, and those ending in '/', which zip uses for folders, are left
        // out.
        if (name && *name && std::string_view(name).back() != '/')
            names.emplace_back(name);
    }
    return names;
}

bool ZipArchive::Contains(const std::string& name) const
{
    return zip_name_locate(archive_.get(), name.c_str(), 0) >= 0;
}

std::string ZipArchive::Read(const std::string& name)
{
    const zip_int64_t index = zip_name_locate(archive_.get(), name.c_str(), 0);
    if (index < 0)
        throw EBookError("its archive holds no \"" + name + "\"");
    const auto tooLarge = [&] {
        return EBookError("\"" + name + "\" unpacks to more than the " + SizeText(limit_)
                                 + " a book may have");
    };
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The size the header claims fails a bomb at once; the count below fails one that lies.
    if (zip_stat_index(archive_.get(), static_cast<zip_uint64_t>(index), 0, &stat) == 0
        && (stat.valid & ZIP_STAT_SIZE) && stat.size > budget_)
        throw tooLarge();
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(
        zip_fopen_index(archive_.get(), static_cast<zip_uint64_t>(index), 0), zip_fclose);
    if (!file)
        throw EBookError("\"" + name + "\" cannot be unpacked: " + zip_strerror(archive_.get()));
    std::string bytes;
    // The reserve is bounded, as a claimed size above the budget was refused above.
    if (stat.valid & ZIP_STAT_SIZE)
        bytes.reserve(static_cast<std::size_t>(stat.size));
    for (;;) {
        // One byte more than the budget leaves is asked for, so an over-long entry shows itself.
        // With 10 bytes left and none read, room is 11, and reading 11 makes the size 11, which is
        // over 10.
        const std::size_t room = std::min(kReadSize, budget_ - bytes.size() + 1);
        const std::size_t at = bytes.size();
        bytes.resize(at + room);
        const zip_int64_t read = zip_fread(file.get(), bytes.data() + at, room);
        if (read < 0)
            throw EBookError("\"" + name + "\" cannot be unpacked: " + zip_file_strerror(file.get()));
        bytes.resize(at + static_cast<std::size_t>(read));
        if (bytes.size() > budget_)
            throw tooLarge();
        if (read == 0)
            break;
    }
    // Only a whole entry is charged; one that fails leaves the budget as it was.
    budget_ -= bytes.size();
    return bytes;
}

} // namespace sermora
