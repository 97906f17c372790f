#include "audio/SndfileEncoder.h"

#include "audio/SoundError.h"

#include <algorithm>
#include <string>
#include <utility>

namespace sermora {

namespace {

int LibsndfileFormat(SoundFormat format)
{
    return format == SoundFormat::Wav ? SF_FORMAT_RF64 | SF_FORMAT_PCM_16 : SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
}

std::string FormatFailure(SoundFormat format, const std::string& why)
{
    return "Cannot write " + std::string(SoundFormatName(format)) + " sound: " + why;
}

// Samples go to the encoder in blocks of at most this many, whatever size they arrive in.
constexpr std::size_t kEncoderBlock = 1 << 12;

} // namespace

SndfileEncoder::SndfileEncoder(SaveOutput& output, SoundFormat format, int sampleRate, const SoundTags& tags)
    : output_(output), format_(format)
{
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = LibsndfileFormat(format);
    if (!sf_format_check(&info))
        throw ESoundError(FormatFailure(format, "this libsndfile has no encoder for it"));
    file_ = sf_open_virtual(SndfileOutput::Io(), SFM_WRITE, &info, &output_);
    if (file_ == nullptr)
        throw ESoundError(FormatFailure(format, sf_strerror(nullptr)));
    // The head of the file may not have been written.
    if (output_.Output().Error()) {
        sf_close(std::exchange(file_, nullptr));
        throw EWriteError();
    }
    // A plain WAV file unless the data outgrows the 4 GiB that its sizes can count.
    if (format == SoundFormat::Wav)
        sf_command(file_, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
    // Set before the first samples: some formats write their tags at the head of the file.
    SetString(SF_STR_TITLE, tags.title);
    SetString(SF_STR_ARTIST, tags.artist);
    SetString(SF_STR_ALBUM, tags.album);
    SetString(SF_STR_DATE, tags.year);
    if (tags.track > 0)
        SetString(SF_STR_TRACKNUMBER, std::to_string(tags.track));
    // libsndfile writes a fixed set of tags: the program's own go into the comment, a line each.
    std::string comment;
    for (const auto& [key, value] : tags.extra)
        comment += key + "=" + value + "\n";
    SetString(SF_STR_COMMENT, comment);
}

SndfileEncoder::~SndfileEncoder()
{
    if (file_ != nullptr)
        sf_close(file_);
}

void SndfileEncoder::Write(std::span<const std::int16_t> samples)
{
    while (!samples.empty()) {
        const std::span<const std::int16_t> block = samples.first(std::min(samples.size(), kEncoderBlock));
        const auto count = static_cast<sf_count_t>(block.size());
        const bool written = sf_write_short(file_, block.data(), count) == count;
        CheckOutput();
        if (!written)
            throw ESoundError(FormatFailure(format_, sf_strerror(file_)));
        samples = samples.subspan(block.size());
    }
}

void SndfileEncoder::Finish(const std::vector<SoundChapter>&)
{
    const int status = sf_close(std::exchange(file_, nullptr));
    CheckOutput();
    if (status != 0)
        throw ESoundError(FormatFailure(format_, sf_error_number(status)));
}

void SndfileEncoder::CheckOutput() const
{
    if (output_.Output().Error())
        throw EWriteError();
}

void SndfileEncoder::SetString(int type, const std::string& text)
{
    // A format that holds no such tag refuses it, and the file goes without.
    if (!text.empty())
        (void)sf_set_string(file_, type, text.c_str());
}

} // namespace sermora
