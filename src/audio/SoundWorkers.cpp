#include "audio/SoundWorkers.h"

#include "audio/KeptSound.h"
#include "audio/RenderKey.h"
#include "audio/SampleCache.h"
#include "audio/SoundError.h"
#include "audio/SoundFile.h"
#include "document/FileDescriptor.h"
#include "document/FileErrors.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <filesystem>
#include <new>
#include <thread>

namespace sermora {

namespace {

// What a worker tells its parent through its pipe: a header, then `size` bytes.
enum class MessageType : std::uint32_t { Samples, Progress, Failed, Done, Kept };

struct MessageHeader {
    MessageType type;
    std::uint32_t size;
};

struct ProgressMessage {
    std::uint64_t bytes;   // of the document just rendered
    std::uint64_t samples; // made for it
};

// Samples go back in blocks of this many, so that a pipe carries few large writes.
constexpr std::size_t kSampleBlock = 1 << 15;
// A failure's message longer than this is cut.
constexpr std::size_t kMaxMessageBytes = 4096;
constexpr auto kPollInterval = std::chrono::milliseconds(100);
// How long a worker told to stop has before it is killed.
constexpr auto kStopGrace = std::chrono::seconds(2);

volatile sig_atomic_t workerStopRequested = 0;

void RequestWorkerStop(int) { workerStopRequested = 1; }

// The worker's pipe to its parent broke: the parent is gone, and nobody is left to tell.
class EParentGone : public Exception {
public:
    explicit EParentGone(int error) : Exception(std::strerror(error)) {}
};

// The worker's end of its pipe.
class WorkerPipe {
public:
    explicit WorkerPipe(int fd) : fd_(fd) {}

    void Send(MessageType type, const void* data, std::size_t size)
    {
        const MessageHeader header{type, static_cast<std::uint32_t>(size)};
        WriteAll(&header, sizeof header);
        WriteAll(data, size);
    }

    void AddSamples(std::span<const std::int16_t> samples)
    {
        held_.insert(held_.end(), samples.begin(), samples.end());
        if (held_.size() >= kSampleBlock)
            FlushSamples();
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
            if (workerStopRequested)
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
            if (workerStopRequested)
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
    const std::span<const std::int16_t> all(*samples);
    for (std::size_t at = 0; at < all.size(); at += kSampleBlock)
        pipe.AddSamples(all.subspan(at, std::min(kSampleBlock, all.size() - at)));
    pipe.FlushSamples();
    const ProgressMessage progress{DocumentBytes(job), all.size()};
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

// The worker process: stops when its parent dies or asks it to (SIGTERM), leaves Ctrl+C to the
// parent, and never returns into the parent's code.
[[noreturn]] void RunWorker(SpeechEngine& engine, const SoundJob& job, int out, pid_t parent)
{
    signal(SIGINT, SIG_IGN);
    signal(SIGPIPE, SIG_IGN);
    struct sigaction stop {};
    stop.sa_handler = RequestWorkerStop;
    sigaction(SIGTERM, &stop, nullptr);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)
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

// Memory of the parent's that no worker forked later inherits. The samples held for later jobs
// are no business of a worker, and every page of them that the parent rewrites or frees after a
// fork would stay behind in the worker as a copy of its own: with many workers, the held samples
// would be paid for once in each.
template <typename T>
struct ParentOnlyAllocator {
    using value_type = T;

    ParentOnlyAllocator() = default;
    template <typename U>
    ParentOnlyAllocator(const ParentOnlyAllocator<U>&) noexcept {}

    T* allocate(std::size_t count)
    {
        void* memory = mmap(nullptr, count * sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
            throw std::bad_alloc();
        madvise(memory, count * sizeof(T), MADV_DONTFORK);
        return static_cast<T*>(memory);
    }
    void deallocate(T* memory, std::size_t count) noexcept { munmap(memory, count * sizeof(T)); }

    friend bool operator==(const ParentOnlyAllocator&, const ParentOnlyAllocator&) = default;
};

using HeldSamples = std::vector<std::int16_t, ParentOnlyAllocator<std::int16_t>>;

// A running worker as the parent sees it.
struct Worker {
    std::size_t job = 0;
    pid_t pid = -1;
    FileDescriptor pipe;
    std::string inbox;               // bytes read and not yet taken as messages
    HeldSamples held;                // samples waiting for the jobs before this one
    bool done = false;               // it said so
    bool kept = false;               // its samples are those an earlier run kept
    bool closed = false;             // its pipe reached its end
};

std::string WorkerEndText(int status)
{
    if (WIFSIGNALED(status))
        return "A rendering process was killed by signal " + std::to_string(WTERMSIG(status));
    return "A rendering process ended without finishing its work";
}

class WorkerPool {
public:
    WorkerPool(SpeechEngine& engine, const std::vector<SoundJob>& jobs, int workers, const SampleSink& sink,
               const RenderControl& control)
        : engine_(engine), jobs_(jobs), limit_(static_cast<std::size_t>(std::max(workers, 1))), sink_(sink),
          control_(control), kept_(jobs.size())
    {
        for (const SoundJob& job : jobs)
            for (const std::string& document : job.documents)
                progress_.totalBytes += document.size();
        progress_.sampleRate = engine.SampleRate();
    }

    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Stops every worker still running.
    ~WorkerPool()
    {
        for (Worker& worker : running_)
            if (worker.pid > 0)
                kill(worker.pid, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + kStopGrace;
        for (Worker& worker : running_) {
            while (worker.pid > 0 && waitpid(worker.pid, nullptr, WNOHANG) == 0) {
                if (std::chrono::steady_clock::now() >= deadline) {
                    kill(worker.pid, SIGKILL);
                    waitpid(worker.pid, nullptr, 0);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
    }

    const std::vector<bool>& Kept() const { return kept_; }

    void Run()
    {
        while (next_ < jobs_.size()) {
            if (control_.cancelled && control_.cancelled())
                throw ESoundCancelled();
            while (started_ < jobs_.size() && started_ < next_ + limit_)
                Start(started_++);
            Wait();
            HandOver();
        }
    }

private:
    void Start(std::size_t job)
    {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0)
            throw ESoundError("Cannot start a rendering process: " + SystemErrorText(errno));
        FileDescriptor readEnd(ends[0]), writeEnd(ends[1]);
        const pid_t parent = getpid();
        const pid_t pid = fork();
        if (pid < 0)
            throw ESoundError("Cannot start a rendering process: " + SystemErrorText(errno));
        if (pid == 0) {
            // The other workers' pipes are theirs alone.
            for (Worker& worker : running_)
                worker.pipe.Close();
            readEnd.Close();
            RunWorker(engine_, jobs_[job], writeEnd.Get(), parent);
        }
        Worker worker;
        worker.job = job;
        worker.pid = pid;
        worker.pipe = std::move(readEnd);
        running_.push_back(std::move(worker));
    }

    // Reads what the workers have sent, waiting a while for it.
    void Wait()
    {
        std::vector<pollfd> fds;
        for (const Worker& worker : running_)
            fds.push_back({worker.closed ? -1 : worker.pipe.Get(), POLLIN, 0});
        const int ready = poll(fds.data(), fds.size(), static_cast<int>(kPollInterval.count()));
        if (ready < 0 && errno != EINTR)
            throw ESoundError("Cannot follow the rendering processes: " + SystemErrorText(errno));
        for (std::size_t i = 0; ready > 0 && i < fds.size(); ++i)
            if (fds[i].revents != 0)
                Read(running_[i]);
    }

    void Read(Worker& worker)
    {
        char buffer[1 << 16];
        const ssize_t got = ::read(worker.pipe.Get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN)
                return;
            throw ESoundError("Cannot read from a rendering process: " + SystemErrorText(errno));
        }
        if (got == 0) {
            Reap(worker);
            return;
        }
        worker.inbox.append(buffer, static_cast<std::size_t>(got));
        TakeMessages(worker);
    }

    void TakeMessages(Worker& worker)
    {
        std::size_t at = 0;
        MessageHeader header;
        while (worker.inbox.size() - at >= sizeof header) {
            std::memcpy(&header, worker.inbox.data() + at, sizeof header);
            if (worker.inbox.size() - at - sizeof header < header.size)
                break;
            Take(worker, header.type, std::string_view(worker.inbox).substr(at + sizeof header, header.size));
            at += sizeof header + header.size;
        }
        worker.inbox.erase(0, at);
    }

    void Take(Worker& worker, MessageType type, std::string_view payload)
    {
        switch (type) {
        case MessageType::Samples: {
            HeldSamples& held = worker.held;
            const std::size_t before = held.size();
            held.resize(before + payload.size() / sizeof(std::int16_t));
            std::memcpy(held.data() + before, payload.data(), payload.size() / sizeof(std::int16_t) * 2);
            if (worker.job == next_)
                PassHeldSamples(worker);
            break;
        }
        case MessageType::Progress: {
            ProgressMessage progress;
            std::memcpy(&progress, payload.data(), std::min(payload.size(), sizeof progress));
            progress_.doneBytes += progress.bytes;
            progress_.samples += progress.samples;
            if (control_.progress)
                control_.progress(progress_);
            break;
        }
        case MessageType::Failed: throw ESoundError(std::string(payload));
        case MessageType::Done: worker.done = true; break;
        case MessageType::Kept: worker.kept = true; break;
        }
    }

    void PassHeldSamples(Worker& worker)
    {
        if (!worker.held.empty() && sink_)
            sink_(worker.held);
        worker.held.clear();
    }

    // The worker's pipe is at its end: the worker has finished, or died.
    void Reap(Worker& worker)
    {
        worker.closed = true;
        int status = 0;
        while (waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
        }
        worker.pid = -1;
        if (!worker.done || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            throw ESoundError(WorkerEndText(status));
    }

    // Hands over the jobs that are finished, in order, and forgets their workers.
    void HandOver()
    {
        for (;;) {
            const auto worker = std::ranges::find(running_, next_, &Worker::job);
            if (worker == running_.end())
                return;
            PassHeldSamples(*worker);
            if (!worker->closed)
                return;
            kept_[next_] = worker->kept;
            running_.erase(worker);
            if (control_.jobDone)
                control_.jobDone(next_);
            ++next_;
        }
    }

    SpeechEngine& engine_;
    const std::vector<SoundJob>& jobs_;
    std::size_t limit_;
    const SampleSink& sink_;
    const RenderControl& control_;
    std::deque<Worker> running_;
    std::size_t next_ = 0;    // the job whose samples go to the sink now
    std::size_t started_ = 0; // the jobs started so far
    RenderProgress progress_;
    std::vector<bool> kept_;
};

} // namespace

ProgressFigures FiguresOf(const RenderProgress& progress, double elapsedSeconds)
{
    ProgressFigures figures;
    figures.share = progress.totalBytes == 0 ? 1.0 : double(progress.doneBytes) / double(progress.totalBytes);
    figures.elapsedSeconds = elapsedSeconds;
    if (figures.share > 0)
        figures.leftSeconds = elapsedSeconds * (1 - figures.share) / figures.share;
    if (elapsedSeconds > 0 && progress.sampleRate > 0)
        figures.realTimeFactor = double(progress.samples) / progress.sampleRate / elapsedSeconds;
    return figures;
}

std::vector<bool> RenderInWorkers(SpeechEngine& engine, const std::vector<SoundJob>& jobs, int workers,
                                  const SampleSink& sink, const RenderControl& control)
{
    WorkerPool pool(engine, jobs, workers, sink, control);
    pool.Run();
    return pool.Kept();
}

} // namespace sermora
