/*
 * Maps each format to its name and its properties: names both ways by a linear search over kNames,
 * fixed tests for streaming and bitrate, and for Opus the rate its file is written at.
 */
#include "audio/SoundFormat.h"

#include <array>
#include <utility>

namespace sermora {

namespace {

constexpr std::array<std::pair<SoundFormat, std::string_view>, 6> kNames = {{
    {SoundFormat::Wav, "wav"},
    {SoundFormat::Flac, "flac"},
    {SoundFormat::Ogg, "ogg"},
    {SoundFormat::Opus, "opus"},
    {SoundFormat::Mp3, "mp3"},
    {SoundFormat::M4b, "m4b"},
}};

// Kept ascending, since SoundFileRate returns the first rate not below the one asked.
constexpr std::array<int, 5> kOpusRates = {8000, 12000, 16000, 24000, 48000};

} // namespace

std::optional<SoundFormat> SoundFormatNamed(std::string_view name)
{
    for (const auto& [format, formatName] : kNames)
        if (formatName == name)
            return format;
    // The match is exact, so "WAV" or an unknown name gives no format.
    return std::nullopt;
}

std::string_view SoundFormatName(SoundFormat format)
{
    for (const auto& [known, name] : kNames)
        if (known == format)
            return name;
    // A value outside the table gives an empty name.
    return {};
}

bool SoundFormatStreams(SoundFormat format)
{
    return format != SoundFormat::Wav && format != SoundFormat::M4b;
}

bool SoundFormatHasBitrate(SoundFormat format)
{
    return format != SoundFormat::Wav && format != SoundFormat::Flac;
}

// For Opus, 22050 gives 24000 and 44100 gives 48000, while anything above 48000, such as 96000,
// falls to the last rate, 48000.
int SoundFileRate(SoundFormat format, int rate)
{
    if (format != SoundFormat::Opus)
        return rate;
    for (const int opusRate : kOpusRates)
        if (opusRate >= rate)
            return opusRate;
    return kOpusRates.back();
}

} // namespace sermora
