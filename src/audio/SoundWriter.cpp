#include "audio/SoundWriter.h"

#include "audio/SndfileOutput.h"
#include "audio/SoundError.h"

#include <sndfile.h>
#include <soxr.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace sermora {

namespace {

int LibsndfileFormat(SoundFormat format)
{
    switch (format) {
    case SoundFormat::Wav: return SF_FORMAT_RF64 | SF_FORMAT_PCM_16;
    case SoundFormat::Flac: return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    case SoundFormat::Ogg: return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    case SoundFormat::Opus: return SF_FORMAT_OGG | SF_FORMAT_OPUS;
    case SoundFormat::Mp3: return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    }
    return 0;
}

std::string FormatFailure(SoundFormat format, const std::string& why)
{
    return "Cannot write " + std::string(SoundFormatName(format)) + " sound: " + why;
}

// Samples go to the encoder in blocks of at most this many, whatever size they arrive in: the
// Vorbis encoder moves what it holds down after each of its own blocks, so that a large write
// costs time in the square of its size.
constexpr std::size_t kEncoderBlock = 1 << 12;

} // namespace

// libsndfile's file on the save's output.
class SoundWriter::Encoder {
public:
    Encoder(SaveOutput& output, SoundFormat format, int rate, const SoundTags& tags)
        : output_(output), format_(format)
    {
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = 1;
        info.format = LibsndfileFormat(format);
        if (!sf_format_check(&info))
            throw ESoundError(FormatFailure(format, "this libsndfile has no encoder for it"));
        file_ = sf_open_virtual(SndfileOutput::Io(), SFM_WRITE, &info, &output_);
        if (file_ == nullptr)
            throw ESoundError(FormatFailure(format, sf_strerror(nullptr)));
        // The head of the file may not have been written.
        if (output_.Output().Error() != 0) {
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
        if (const auto comment = tags.extra.find("comment"); comment != tags.extra.end())
            SetString(SF_STR_COMMENT, comment->second);
        if (tags.track > 0)
            SetString(SF_STR_TRACKNUMBER, std::to_string(tags.track));
    }

    ~Encoder()
    {
        if (file_ != nullptr)
            sf_close(file_);
    }

    void Write(std::span<const std::int16_t> samples)
    {
        while (!samples.empty()) {
            const std::span<const std::int16_t> block = samples.first(std::min(samples.size(), kEncoderBlock));
            const auto count = static_cast<sf_count_t>(block.size());
            const bool written = sf_write_short(file_, block.data(), count) == count;
            // MP3's encoder reports a write that failed as done: the output tells.
            CheckOutput();
            if (!written)
                throw ESoundError(FormatFailure(format_, sf_strerror(file_)));
            samples = samples.subspan(block.size());
        }
    }

    void Close()
    {
        const int status = sf_close(std::exchange(file_, nullptr));
        CheckOutput();
        if (status != 0)
            throw ESoundError(FormatFailure(format_, sf_error_number(status)));
    }

private:
    void CheckOutput() const
    {
        if (output_.Output().Error() != 0)
            throw EWriteError();
    }

    void SetString(int type, const std::string& text)
    {
        // A format that holds no such tag refuses it, and the file goes without.
        if (!text.empty())
            (void)sf_set_string(file_, type, text.c_str());
    }

    SndfileOutput output_;
    SoundFormat format_;
    SNDFILE* file_ = nullptr;
};

// libsoxr from the engine's rate to the file's.
class SoundWriter::Resampler {
public:
    Resampler(int from, int to)
    {
        soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
        // Without the random dither libsoxr adds to integer output by default, the same book
        // gives the same sound every time; at 16 bits it is not heard.
        io.flags |= SOXR_NO_DITHER;
        const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
        soxr_error_t error = nullptr;
        soxr_ = soxr_create(from, to, 1, &error, &io, &quality, nullptr);
        if (error != nullptr)
            throw ESoundError(std::string("Cannot resample the sound: ") + error);
        out_.resize(kEncoderBlock);
    }

    ~Resampler() { soxr_delete(soxr_); }

    // Hands the resampled samples of `samples` to `encoder`; empty samples drain what is held.
    void Process(std::span<const std::int16_t> samples, Encoder& encoder)
    {
        const bool draining = samples.empty();
        do {
            std::size_t used = 0, made = 0;
            const soxr_error_t error = soxr_process(soxr_, draining ? nullptr : samples.data(), samples.size(),
                                                    &used, out_.data(), out_.size(), &made);
            if (error != nullptr)
                throw ESoundError(std::string("Cannot resample the sound: ") + error);
            encoder.Write(std::span(out_.data(), made));
            samples = samples.subspan(used);
            if (draining && made == 0)
                return;
        } while (draining || !samples.empty());
    }

private:
    soxr_t soxr_ = nullptr;
    std::vector<std::int16_t> out_;
};

std::string SoundWriterIdentity(SoundFormat)
{
    return sf_version_string();
}

SoundWriter::SoundWriter(SaveOutput& output, SoundFormat format, int sampleRate, const SoundTags& tags)
{
    const int fileRate = SoundFileRate(format, sampleRate);
    encoder_ = std::make_unique<Encoder>(output, format, fileRate, tags);
    if (fileRate != sampleRate)
        resampler_ = std::make_unique<Resampler>(sampleRate, fileRate);
}

SoundWriter::~SoundWriter() = default;

void SoundWriter::Write(std::span<const std::int16_t> samples)
{
    if (samples.empty())
        return;
    if (resampler_)
        resampler_->Process(samples, *encoder_);
    else
        encoder_->Write(samples);
}

void SoundWriter::Finish()
{
    if (resampler_)
        resampler_->Process({}, *encoder_);
    encoder_->Close();
}

} // namespace sermora
