#include "audio/KeptSound.h"

#include "audio/RenderKey.h"
#include "document/FileDescriptor.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <limits>
#include <memory>

namespace sermora {

namespace {

// More sound than one SSML document of a render ever gives, some 100 minutes at 22 050 Hz, and
// the bytes of a FLAC file that could hold it.
constexpr sf_count_t kMaxKeptFrames = sf_count_t(1) << 27;
constexpr off_t kMaxKeptBytes = off_t(1) << 29;

struct SndfileCloser {
    void operator()(SNDFILE* file) const noexcept { sf_close(file); }
};
using SndfileHandle = std::unique_ptr<SNDFILE, SndfileCloser>;

// The file at `path` open for reading if it is a regular file no larger than `limit`: never a
// FIFO or a device, which would hang or feed the reader without end.
FileDescriptor OpenRegular(const std::string& path, off_t limit)
{
    FileDescriptor fd = FileDescriptor::Open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat status;
    if (fd.IsOpen() && (fstat(fd.Get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > limit))
        return {};
    return fd;
}

bool CommentIs(SNDFILE* file, std::string_view key)
{
    const char* comment = sf_get_string(file, SF_STR_COMMENT);
    return comment != nullptr && comment == RenderKeyComment(key);
}

} // namespace

bool SoundFileHasKey(const std::string& path, std::string_view key)
{
    const FileDescriptor fd = OpenRegular(path, std::numeric_limits<off_t>::max());
    SF_INFO info{};
    const SndfileHandle file(fd.IsOpen() ? sf_open_fd(fd.Get(), SFM_READ, &info, SF_FALSE) : nullptr);
    return file && CommentIs(file.get(), key);
}

std::optional<std::vector<std::int16_t>> ReadKeptSamples(const std::string& path, std::string_view key, int rate)
{
    const FileDescriptor fd = OpenRegular(path, kMaxKeptBytes);
    SF_INFO info{};
    const SndfileHandle file(fd.IsOpen() ? sf_open_fd(fd.Get(), SFM_READ, &info, SF_FALSE) : nullptr);
    if (!file || info.format != (SF_FORMAT_FLAC | SF_FORMAT_PCM_16) || info.channels != 1 || info.samplerate != rate
        || info.frames < 0 || info.frames > kMaxKeptFrames || !CommentIs(file.get(), key))
        return std::nullopt;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(info.frames));
    std::int16_t beyond = 0;
    if (sf_read_short(file.get(), samples.data(), info.frames) != info.frames || sf_read_short(file.get(), &beyond, 1) != 0
        || sf_error(file.get()) != SF_ERR_NO_ERROR)
        return std::nullopt;
    return samples;
}

} // namespace sermora
