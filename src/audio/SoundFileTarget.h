#pragma once

#include "audio/SoundWriter.h"
#include "audio/SpeechEngine.h"
#include "document/ReplacementFile.h"
#include "document/TextFile.h"

#include <functional>
#include <string>

namespace sermora {

// Where a sound file is written: a new file in the target's folder, unnamed or under a hidden
// name, that takes the target's name only once it is complete, so that a failure or a kill
// leaves an existing file of that name as it was and no half-made one. A descriptor given open
// (standard output) is written where it stands.
class SoundFileTarget {
public:
    // Raises EFCreateError when the file cannot be made.
    explicit SoundFileTarget(const FileRef& file);

    int Fd() const { return file_.fd >= 0 ? file_.fd : replacement_.Fd(); }

    // Gives the complete file its name. Raises EWriteError when it cannot be made durable.
    void Commit();

private:
    FileRef file_;
    ReplacementFile replacement_;
};

// Writes the sound file `file` in `format` from the samples, at `sampleRate`, that `produce` hands
// to the sink it is given; the file gets its name only once `produce` has returned and the file
// is complete. Raises what SoundFileTarget, SoundWriter and `produce` raise.
void WriteSoundFile(const FileRef& file, SoundFormat format, int sampleRate, const SoundTags& tags,
                    const std::function<void(const SampleSink&)>& produce);

} // namespace sermora
