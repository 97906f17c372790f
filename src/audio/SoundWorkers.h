#pragma once

#include "audio/SoundWriter.h"
#include "audio/SpeechEngine.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sermora {

// A file a worker writes a job's sound to by itself.
struct JobSoundFile {
    std::string path;
    SoundFormat format = SoundFormat::Wav;
    SoundTags tags;
    int bitrate = 0; // the writer's (SoundWriter)
};

// Where a streamed job's samples are kept for a later run (see SampleCache and ReadKeptSamples).
struct JobKeep {
    std::string path;
    std::string key;              // of the samples (SamplesKey)
    bool reuse = true;            // stream the samples an earlier run kept there instead of rendering
    std::uintmax_t cacheLimit = 0; // what the folder's kept files may take once these are kept
};

// One worker's work: SSML documents rendered in order, their samples either streamed back to
// the caller or, with `file`, encoded by the worker into a file of their own. A streamed job with
// `keep` takes its samples from there when an earlier run kept them, and else keeps what it
// renders there too; a failure to keep them costs nothing but the keeping.
struct SoundJob {
    std::vector<std::string> documents;
    std::optional<JobSoundFile> file;
    std::optional<JobKeep> keep;
};

// How far a rendering has come: SSML bytes rendered of all there are, and the samples made.
struct RenderProgress {
    std::size_t doneBytes = 0;
    std::size_t totalBytes = 0;
    std::uint64_t samples = 0;
    int sampleRate = 0;
};

// What RenderProgress tells after `elapsed` of wall time: the share done (0 to 1), the time left
// if the rest goes as fast, and the real-time factor, seconds of sound per second.
struct ProgressFigures {
    double share = 0;
    double elapsedSeconds = 0;
    std::optional<double> leftSeconds; // nothing before anything is done
    std::optional<double> realTimeFactor; // nothing before any time has passed
};

ProgressFigures FiguresOf(const RenderProgress& progress, double elapsedSeconds);

// What the caller watches a rendering with; any may be empty.
struct RenderControl {
    std::function<void(const RenderProgress&)> progress; // after each rendered document
    std::function<bool()> cancelled;                     // asked a few times a second
    std::function<void(const std::string&)> note;        // how the rendering differs from what was asked
    std::function<void(std::size_t)> jobDone;            // the samples of this job have all reached the sink (on its thread)
    std::function<void(int)> chapterReady; // one file per chapter: this one (from 1) is complete, kept or rendered
};

// Renders the jobs in worker processes, `workers` of them started once, each job in a fresh fork
// of a worker with its own copy of the engine and of its library's state, so that renderings on
// all cores never share one and a job sounds the same whichever worker renders it. The samples of
// jobs without a file of their own reach `sink` in the order of the jobs, on a thread of its own
// that also calls control's jobDone; those of later jobs are held until then. A free worker
// takes the next job at once, as long as the samples held and not yet taken by the sink stay
// within a bound of some tens of MB; past it, the workers wait. The workers stop with the caller:
// on a failure, on cancellation (ESoundCancelled) and when the calling process dies. Raises the
// failure of a worker as ESoundError, and what `sink` raises. Returns, for each job, whether its
// samples were those an earlier run kept rather than rendered.
std::vector<bool> RenderInWorkers(SpeechEngine& engine, const std::vector<SoundJob>& jobs, int workers, const SampleSink& sink,
                     const RenderControl& control);

} // namespace sermora
