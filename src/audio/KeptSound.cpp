#include "audio/KeptSound.h"

#include "audio/RenderKey.h"
#include "document/FileDescriptor.h"

extern "C" {
#include <libavformat/avformat.h>
}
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

// Whether a tag's text holds `key`: the key's tag itself, or a comment of the program's own tags,
// a "name=value" line each, where a format holds no tags of free names.
bool HoldsKey(std::string_view text, std::string_view key, bool ownTag)
{
    if (ownTag)
        return text == key;
    const std::string line = std::string(kRenderKeyTag) + "=" + std::string(key);
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        if (text.substr(at, end - at) == line)
            return true;
        at = end + 1;
    }
    return false;
}

bool CommentHoldsKey(SNDFILE* file, std::string_view key)
{
    const char* comment = sf_get_string(file, SF_STR_COMMENT);
    return comment != nullptr && HoldsKey(comment, key, false);
}

bool DictionaryHoldsKey(const AVDictionary* tags, std::string_view key)
{
    const AVDictionaryEntry* own = av_dict_get(tags, kRenderKeyTag, nullptr, 0);
    const AVDictionaryEntry* comment = av_dict_get(tags, "comment", nullptr, 0);
    return (own != nullptr && HoldsKey(own->value, key, true)) || (comment != nullptr && HoldsKey(comment->value, key, false));
}

struct InputCloser {
    void operator()(AVFormatContext* input) const noexcept { avformat_close_input(&input); }
};

// The demuxer of the files of `format`, so that no other is guessed from a file's bytes.
const AVInputFormat* DemuxerOf(SoundFormat format)
{
    switch (format) {
    case SoundFormat::Ogg:
    case SoundFormat::Opus: return av_find_input_format("ogg");
    case SoundFormat::Mp3: return av_find_input_format("mp3");
    case SoundFormat::M4b: return av_find_input_format("mp4");
    default: return nullptr;
    }
}

// The file's tags as FFmpeg's demuxer of its format reads them, the file's own and its streams'.
bool AvFileHoldsKey(const std::string& path, SoundFormat format, std::string_view key)
{
    if (!OpenRegular(path, std::numeric_limits<off_t>::max()).IsOpen())
        return false;
    // A file that is none of ours is passed over in silence: FFmpeg's messages are not the program's.
    av_log_set_level(AV_LOG_QUIET);
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext* opened = nullptr;
    const int status = avformat_open_input(&opened, ("file:" + path).c_str(), DemuxerOf(format), &options);
    av_dict_free(&options);
    if (status < 0)
        return false;
    const std::unique_ptr<AVFormatContext, InputCloser> input(opened);
    if (DictionaryHoldsKey(input->metadata, key))
        return true;
    for (unsigned i = 0; i < input->nb_streams; ++i)
        if (DictionaryHoldsKey(input->streams[i]->metadata, key))
            return true;
    return false;
}

} // namespace

bool SoundFileHasKey(const std::string& path, SoundFormat format, std::string_view key)
{
    if (format != SoundFormat::Wav && format != SoundFormat::Flac)
        return AvFileHoldsKey(path, format, key);
    const FileDescriptor fd = OpenRegular(path, std::numeric_limits<off_t>::max());
    SF_INFO info{};
    const SndfileHandle file(fd.IsOpen() ? sf_open_fd(fd.Get(), SFM_READ, &info, SF_FALSE) : nullptr);
    return file && CommentHoldsKey(file.get(), key);
}

std::optional<std::vector<std::int16_t>> ReadKeptSamples(const std::string& path, std::string_view key, int rate)
{
    const FileDescriptor fd = OpenRegular(path, kMaxKeptBytes);
    SF_INFO info{};
    const SndfileHandle file(fd.IsOpen() ? sf_open_fd(fd.Get(), SFM_READ, &info, SF_FALSE) : nullptr);
    if (!file || info.format != (SF_FORMAT_FLAC | SF_FORMAT_PCM_16) || info.channels != 1 || info.samplerate != rate
        || info.frames < 0 || info.frames > kMaxKeptFrames || !CommentHoldsKey(file.get(), key))
        return std::nullopt;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(info.frames));
    std::int16_t beyond = 0;
    if (sf_read_short(file.get(), samples.data(), info.frames) != info.frames || sf_read_short(file.get(), &beyond, 1) != 0
        || sf_error(file.get()) != SF_ERR_NO_ERROR)
        return std::nullopt;
    return samples;
}

} // namespace sermora
