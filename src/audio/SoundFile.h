#pragma once

#include "audio/SoundWriter.h"
#include "audio/SpeechEngine.h"
#include "document/TextFile.h"

#include <functional>

namespace sermora {

// Writes the sound file `file` in `format` from the samples, at `sampleRate`, that `produce` hands
// to the sink it is given, saved as FileSave saves every file: an existing file keeps its old
// content until the new one is complete, a device or FIFO takes the sound as a stream. A format
// that must seek (WAV, M4B) is refused a stream before anything is rendered. `bitrate` is the
// writer's (SoundWriter). Raises ESoundError for
// that refusal and the encoder's failures, EFCreateError and EWriteError ("Cannot write
// "<full path>": <system text>") for the file's, and what `produce` raises.
void WriteSoundFile(const FileRef& file, SoundFormat format, int sampleRate, const SoundTags& tags, int bitrate,
                    const std::function<void(SoundWriter&)>& produce);

} // namespace sermora
