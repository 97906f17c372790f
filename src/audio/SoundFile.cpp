#include "audio/SoundFile.h"

#include "audio/SoundError.h"
#include "document/FileErrors.h"
#include "document/FileSave.h"

#include <string>

namespace sermora {

void WriteSoundFile(const FileRef& file, SoundFormat format, int sampleRate, const SoundTags& tags,
                    const std::function<void(const SampleSink&)>& produce)
{
    FileSave save(file, WriteFailureText::FileAndCause);
    if (!save.Seekable() && !SoundFormatStreams(format))
        throw ESoundError("Cannot write " + std::string(SoundFormatName(format)) + " sound to \""
                          + AbsoluteFileName(file.name) + "\": it is a stream, and the header of a "
                          + std::string(SoundFormatName(format)) + " file is completed after its sound");
    save.Save([&](SaveOutput& output) {
        SoundWriter writer(output, format, sampleRate, tags);
        produce([&writer](std::span<const std::int16_t> samples) { writer.Write(samples); });
        writer.Finish();
    });
}

} // namespace sermora
