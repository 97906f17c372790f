/*
 * Picks the encoder by format, libsndfile for WAV and FLAC and FFmpeg for the rest. Beside it, the
 * writer keeps a count of samples written and a copy of the tags' chapters. StartChapter stamps a
 * chapter with that count, so it must be called between the writes where the chapter begins.
 * Finish hands the stamped chapters to the encoder.
 */
#include "audio/SoundWriter.h"

#include "audio/AvEncoder.h"
#include "audio/SndfileEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}
#include <sndfile.h>

#include <string>

namespace sermora {

std::string SoundWriterIdentity(SoundFormat format)
{
    // Follows the same split as the constructor, so it names the library that encodes the format.
    if (format == SoundFormat::Wav || format == SoundFormat::Flac)
        return sf_version_string();
    return "libavformat " + std::to_string(avformat_version()) + " libavcodec " + std::to_string(avcodec_version());
}

SoundWriter::SoundWriter(SaveOutput& output, SoundFormat format, int sampleRate, const SoundTags& tags, int bitrate)
    : chapters_(tags.chapters)
{
    if (format == SoundFormat::Wav || format == SoundFormat::Flac)
        encoder_ = std::make_unique<SndfileEncoder>(output, format, sampleRate, tags);
    else
        encoder_ = std::make_unique<AvEncoder>(output, format, sampleRate, tags, bitrate);
}

SoundWriter::~SoundWriter() = default;

void SoundWriter::Write(std::span<const std::int16_t> samples)
{
    // Empty spans never reach the encoder.
    if (samples.empty())
        return;
    encoder_->Write(samples);
    // Counted at the rendered rate, the unit of SoundChapter's start.
    samples_ += samples.size();
}

void SoundWriter::StartChapter(std::size_t index)
{
    // An index past the tags' chapters is ignored; a chapter never started keeps the start it had
    // in the tags.
    if (index < chapters_.size())
        chapters_[index].start = samples_;
}

void SoundWriter::Finish()
{
    encoder_->Finish(chapters_);
}

} // namespace sermora
