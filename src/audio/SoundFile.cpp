/*
 * Writes a sound file through FileSave. A format that must seek is refused up front when the
 * target cannot seek. Otherwise it builds a SoundWriter on the save's output, lets `produce` feed
 * it samples, and finishes the writer inside the save's callback.
 */
#include "audio/SoundFile.h"

#include "audio/SoundError.h"
#include "document/FileErrors.h"
#include "document/FileSave.h"

#include <string>

namespace sermora {

namespace {

// Why a format that must seek cannot be written to a stream.
std::string StreamRefusal(SoundFormat format)
{
    const std::string name(SoundFormatName(format));
    // M4B gets a reason of its own; WAV, the only other format SoundFormatStreams rejects, falls
    // to the header reason.
    if (format == SoundFormat::M4b)
        return "an " + name + " file is an MP4 file, whose index is written after its sound and points back into it";
    return "the header of a " + name + " file is completed after its sound";
}

} // namespace

void WriteSoundFile(const FileRef& file, SoundFormat format, int sampleRate, const SoundTags& tags, int bitrate,
                    const std::function<void(SoundWriter&)>& produce)
{
    FileSave save(file, WriteFailureText::FileAndCause);
    // Checked before Save, so nothing is rendered for an output that could not take the file.
    if (!save.Seekable() && !SoundFormatStreams(format))
        throw ESoundError("Cannot write " + std::string(SoundFormatName(format)) + " sound to \""
                          + AbsoluteFileName(file.name) + "\": it is a stream, and " + StreamRefusal(format));
    save.Save([&](SaveOutput& output) {
        SoundWriter writer(output, format, sampleRate, tags, bitrate);
        produce(writer);
        // Runs inside the callback, so the encoder completes the file before the save ends; when
        // `produce` raises, Finish is never reached.
        writer.Finish();
    });
}

} // namespace sermora
