/*
 * Finds, makes and bounds the folder of kept sample files, each named by 64 lowercase hex digits
 * and ".flac". Filesystem failures go to error codes and are never thrown.
 */
#include "audio/SampleCache.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace sermora {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kExtension = ".flac";
constexpr std::size_t kKeyDigits = 64;

bool IsKeptSamplesName(const std::string& name)
{
    // For example, a 69-character name ending in ".flac" passes only if its first 64 characters
    // are 0-9 or a-f, so uppercase hex fails.
    return name.size() == kKeyDigits + kExtension.size() && name.ends_with(kExtension)
           && std::all_of(name.begin(), name.begin() + kKeyDigits,
                          [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

struct KeptFile {
    fs::path path;
    fs::file_time_type changed;
    std::uintmax_t size;
};

} // namespace

std::string SampleCacheFolder()
{
    const char* cache = std::getenv("XDG_CACHE_HOME");
    // A relative $XDG_CACHE_HOME is invalid and is ignored.
    if (cache != nullptr && cache[0] == '/')
        return std::string(cache) + "/sermora/renders";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.cache/sermora/renders";
    // Neither variable holds an absolute path.
    return {};
}

std::string KeptSamplesPath(const std::string& folder, const std::string& key)
{
    return folder + "/" + key + std::string(kExtension);
}

bool MakeSampleCacheFolder(const std::string& folder)
{
    std::error_code error;
    fs::create_directories(folder, error);
    // Checked again because the existing path must also be a directory.
    return !error && fs::is_directory(folder, error);
}

void TrimSampleCache(const std::string& folder, std::uintmax_t limit)
{
    std::error_code error;
    std::vector<KeptFile> files;
    std::uintmax_t total = 0;
    // A listing failure ends the loop with what was gathered. A failure to stat one entry skips
    // only that entry.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        std::error_code statError;
        if (!IsKeptSamplesName(entry->path().filename().string()) || !entry->is_regular_file(statError))
            continue;
        const std::uintmax_t size = entry->file_size(statError);
        const fs::file_time_type changed = entry->last_write_time(statError);
        if (statError)
            continue;
        files.push_back({entry->path(), changed, size});
        total += size;
    }
    // Oldest write time first, so the loop below removes in that order.
    std::ranges::sort(files, {}, &KeptFile::changed);
    for (const KeptFile& file : files) {
        if (total <= limit)
            return;
        // A file that cannot be removed still counts toward total, so newer files go in its place.
        if (fs::remove(file.path, error))
            total -= file.size;
    }
}

} // namespace sermora
