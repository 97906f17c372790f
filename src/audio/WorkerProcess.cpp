#include "audio/WorkerProcess.h"

#include "audio/KeptSound.h"
#include "audio/RenderKey.h"
#include "audio/SampleCache.h"
#include "audio/SoundError.h"
#include "audio/SoundFile.h"
#include "audio/WorkerMessages.h"
#include "document/FileErrors.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace sermora {

namespace {

volatile sig_atomic_t stopRequested = 0;
// The renderer the worker waits for, told to stop with it.
volatile sig_atomic_t renderer = 0;

void RequestStop(int)
{
    stopRequested = 1;
    if (renderer > 0)
        kill(renderer, SIGTERM);
}

// The pipe to the parent broke: the parent is gone, and nobody is left to tell.
class EParentGone : public Exception {
public:
    explicit EParentGone(int error) : Exception(std::strerror(error)) {}
};

// The renderer's end of the pipe to the parent.
class WorkerPipe {
public:
    explicit WorkerPipe(int fd) : fd_(fd) { held_.reserve(kSampleBlock); }

    void Send(MessageType type, const void* data, std::size_t size)
    {
        const MessageHeader header{type, static_cast<std::uint32_t>(size)};
        WriteAll(&header, sizeof header);
        WriteAll(data, size);
    }

    // Sends the samples in messages of kSampleBlock, the rest held until it fills one or is flushed.
    void AddSamples(std::span<const std::int16_t> samples)
    {
        while (!samples.empty()) {
            const std::size_t taken = std::min(samples.size(), kSampleBlock - held_.size());
            held_.insert(held_.end(), samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(taken));
            samples = samples.subspan(taken);
            if (held_.size() == kSampleBlock)
                FlushSamples();
        }
    }

    void FlushSamples()
    {
        if (!held_.empty())
            Send(MessageType::Samples, held_.data(), held_.size() * sizeof(std::int16_t));
        held_.clear();
    }

private:
    void WriteAll(const void* data, std::size_t size)
    {
        const char* bytes = static_cast<const char*>(data);
        while (size > 0) {
            if (stopRequested)
                throw ESoundCancelled();
            const ssize_t written = ::write(fd_, bytes, size);
            if (written > 0) {
                bytes += written;
                size -= static_cast<std::size_t>(written);
            } else if (written < 0 && errno != EINTR) {
                throw EParentGone(errno);
            }
        }
    }

    int fd_;
    std::vector<std::int16_t> held_;
};

// Renders the job's documents, each block of samples to `sink`, telling the parent after each.
void RenderDocuments(SpeechEngine& engine, const SoundJob& job, WorkerPipe& pipe, const SampleSink& sink)
{
    for (const std::string& document : job.documents) {
        std::uint64_t samples = 0;
        engine.Render(document, [&](std::span<const std::int16_t> block) {
            if (stopRequested)
                throw ESoundCancelled();
            sink(block);
            samples += block.size();
        });
        pipe.FlushSamples();
        const ProgressMessage progress{document.size(), samples};
        pipe.Send(MessageType::Progress, &progress, sizeof progress);
    }
}

std::size_t DocumentBytes(const SoundJob& job)
{
    std::size_t bytes = 0;
    for (const std::string& document : job.documents)
        bytes += document.size();
    return bytes;
}

// Streams the samples an earlier run kept for the job, as if rendered; false when there are none
// that check out.
bool SendKeptSamples(const SoundJob& job, int rate, WorkerPipe& pipe)
{
    if (!job.keep->reuse)
        return false;
    const std::optional<std::vector<std::int16_t>> samples = ReadKeptSamples(job.keep->path, job.keep->key, rate);
    if (!samples)
        return false;
    pipe.AddSamples(*samples);
    pipe.FlushSamples();
    const ProgressMessage progress{DocumentBytes(job), samples->size()};
    pipe.Send(MessageType::Progress, &progress, sizeof progress);
    pipe.Send(MessageType::Kept, nullptr, 0);
    return true;
}

// Renders the job, its samples both to the parent and into the file that keeps them. Keeping
// fails alone: the rendering goes on, and a file kept in part is never committed.
void RenderAndKeep(SpeechEngine& engine, const SoundJob& job, WorkerPipe& pipe)
{
    const SampleSink toParent = [&](std::span<const std::int16_t> block) { pipe.AddSamples(block); };
    struct NotKept {};
    bool rendering = false, rendered = false;
    const SoundTags tags = WithRenderKey({}, job.keep->key);
    try {
        WriteSoundFile(job.keep->path, SoundFormat::Flac, engine.SampleRate(), tags, 0, [&](SoundWriter& kept) {
            rendering = true;
            bool keeping = true;
            RenderDocuments(engine, job, pipe, [&](std::span<const std::int16_t> block) {
                toParent(block);
                try {
                    if (keeping)
                        kept.Write(block);
                } catch (const std::exception&) {
                    keeping = false;
                }
            });
            rendered = true;
            if (!keeping)
                throw NotKept();
        });
    } catch (...) {
        if (rendering && !rendered)
            throw;
        if (!rendering)
            RenderDocuments(engine, job, pipe, toParent);
        return;
    }
    TrimSampleCache(std::filesystem::path(job.keep->path).parent_path(), job.keep->cacheLimit);
}

// The process that renders one job: dies with its worker, and ends with status 0 once it has
// told the parent that the job is done.
[[noreturn]] void RunRenderer(SpeechEngine& engine, const SoundJob& job, int out, pid_t worker)
{
    renderer = 0;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != worker)
        _exit(1);
    WorkerPipe pipe(out);
    int status = 0;
    try {
        if (job.file) {
            WriteSoundFile(job.file->path, job.file->format, engine.SampleRate(), job.file->tags, job.file->bitrate,
                           [&](SoundWriter& writer) {
                               RenderDocuments(engine, job, pipe,
                                               [&](std::span<const std::int16_t> block) { writer.Write(block); });
                           });
        } else if (job.keep) {
            if (!SendKeptSamples(job, engine.SampleRate(), pipe))
                RenderAndKeep(engine, job, pipe);
        } else {
            RenderDocuments(engine, job, pipe, [&](std::span<const std::int16_t> block) { pipe.AddSamples(block); });
        }
        pipe.Send(MessageType::Done, nullptr, 0);
    } catch (const ESoundCancelled&) {
        status = 1;
    } catch (const EParentGone&) {
        status = 1;
    } catch (const std::exception& failure) {
        status = 1;
        const std::string_view message = std::string_view(failure.what()).substr(0, kMaxMessageBytes);
        try {
            pipe.Send(MessageType::Failed, message.data(), message.size());
        } catch (...) {
        }
    }
    _exit(status);
}

// The next job's number, or nothing at the end of the commands or when told to stop.
std::optional<std::uint64_t> NextJob(int commands)
{
    std::uint64_t job = 0;
    std::size_t got = 0;
    while (got < sizeof job && !stopRequested) {
        const ssize_t read = ::read(commands, reinterpret_cast<char*>(&job) + got, sizeof job - got);
        if (read > 0)
            got += static_cast<std::size_t>(read);
        else if (read == 0 || errno != EINTR)
            return std::nullopt;
    }
    if (got < sizeof job)
        return std::nullopt;
    return job;
}

// Ends the worker as its renderer ended, so that the parent learns of a renderer killed by a
// signal as of a worker killed by it.
[[noreturn]] void EndAsRendererDid(int status)
{
    if (WIFSIGNALED(status)) {
        signal(WTERMSIG(status), SIG_DFL);
        raise(WTERMSIG(status));
    }
    _exit(1);
}

} // namespace

void RunWorker(SpeechEngine& engine, const std::vector<SoundJob>& jobs, int commands, int out, pid_t parent)
{
    signal(SIGINT, SIG_IGN);
    signal(SIGPIPE, SIG_IGN);
    struct sigaction stop {};
    stop.sa_handler = RequestStop;
    sigaction(SIGTERM, &stop, nullptr);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)
        _exit(1);
    const pid_t self = getpid();
    while (const std::optional<std::uint64_t> job = NextJob(commands)) {
        if (*job >= jobs.size())
            _exit(1);
        const pid_t child = fork();
        if (child < 0) {
            const std::string message = "Cannot start a rendering process: " + SystemErrorText(errno);
            try {
                WorkerPipe(out).Send(MessageType::Failed, message.data(), message.size());
            } catch (...) {
            }
            _exit(1);
        }
        if (child == 0)
            RunRenderer(engine, jobs[*job], out, self);
        renderer = child;
        int status = 0;
        while (waitpid(child, &status, 0) < 0) {
            if (errno != EINTR)
                _exit(1);
            if (stopRequested)
                kill(child, SIGTERM); // the signal may have come before `renderer` was set
        }
        renderer = 0;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            EndAsRendererDid(status);
    }
    _exit(stopRequested ? 1 : 0);
}

} // namespace sermora
