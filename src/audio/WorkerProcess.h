#pragma once

#include "audio/SoundWorkers.h"

#include <sys/types.h>

#include <vector>

namespace sermora {

// A worker process: renders the jobs whose numbers come through `commands` until its end, each
// in a fresh fork of itself that tells the parent through `out` (see WorkerMessages.h). The
// engine is never used in the worker itself, so that each job sounds as if its process had just
// started, whichever worker renders it and whatever it rendered before. A renderer that fails
// tells why and ends the worker; one that dies ends it as it died. The worker stops when its
// parent dies or asks it to (SIGTERM), stopping its renderer first, leaves Ctrl+C to the
// parent, and never returns into the parent's code.
[[noreturn]] void RunWorker(SpeechEngine& engine, const std::vector<SoundJob>& jobs, int commands, int out,
                            pid_t parent);

} // namespace sermora
