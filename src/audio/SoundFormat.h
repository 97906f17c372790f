#pragma once

#include <optional>
#include <string_view>

namespace sermora {

// The sound files a book can be rendered to.
enum class SoundFormat { Wav, Flac, Ogg, Opus, Mp3, M4b };

// The format a command line or a file type names: "wav", "flac", "ogg", "opus", "mp3", "m4b".
std::optional<SoundFormat> SoundFormatNamed(std::string_view name);

// The name of the format, which is also the extension of its files, without the dot.
std::string_view SoundFormatName(SoundFormat format);

// Whether a file of the format can be written as a stream, front to back: all but WAV, whose
// header is completed once the sound is written, and M4B, whose index is written after the sound
// and points back into it.
bool SoundFormatStreams(SoundFormat format);

// Whether the format is encoded at a bitrate that can be chosen: Ogg Vorbis, Opus, MP3 and M4B.
bool SoundFormatHasBitrate(SoundFormat format);

// The sample rate a file of the format is written at for sound rendered at `rate`: the same,
// except for Opus, which takes only 8, 12, 16, 24 and 48 kHz: the lowest of those not below it.
int SoundFileRate(SoundFormat format, int rate);

} // namespace sermora
