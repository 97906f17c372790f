#include "audio/SoundWorkers.h"

#include "audio/SampleBlocks.h"
#include "audio/SinkThread.h"
#include "audio/SoundError.h"
#include "audio/WorkerMessages.h"
#include "audio/WorkerProcess.h"
#include "document/FileDescriptor.h"
#include "document/FileErrors.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <thread>
#include <utility>

namespace sermora {

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(100);
// How long a worker told to stop has before it is killed.
constexpr auto kStopGrace = std::chrono::seconds(2);
// The samples held for the jobs after the one being handed over, and queued for the sink, take
// at most about this much: some 19 minutes of sound at 22 050 Hz. A worker whose samples would
// go past it waits, and so does a free worker for its next job.
constexpr std::size_t kLookAheadBytes = 48u << 20;

// A worker as the parent sees it: its pipes, the job it renders, and the message it is reading.
struct Worker {
    pid_t pid = -1;
    FileDescriptor commands; // the numbers of the jobs it is to render
    FileDescriptor messages; // what its renderers tell
    std::optional<std::size_t> job;
    bool closed = false; // its messages reached their end
    MessageHeader header{};
    std::size_t headerGot = 0;
    std::int16_t* block = nullptr; // where the samples of the message go
    std::string payload;           // or the bytes of another message
    std::size_t payloadGot = 0;

    bool HasHeader() const { return headerGot == sizeof header; }
};

// A job started and not yet handed over in full.
struct JobState {
    std::deque<FilledBlock> held; // its samples, held until the jobs before it are handed over
    bool done = false;
    bool kept = false; // its samples are those an earlier run kept
};

std::string WorkerEndText(int status)
{
    if (WIFSIGNALED(status))
        return "A rendering process was killed by signal " + std::to_string(WTERMSIG(status));
    return "A rendering process ended without finishing its work";
}

ESoundError GarbledMessage() { return ESoundError("A rendering process sent a message that cannot be read"); }

// Whether a header is one a renderer sends.
bool ValidHeader(const MessageHeader& header)
{
    switch (header.type) {
    case MessageType::Samples:
        return header.size > 0 && header.size <= kSampleBlock * sizeof(std::int16_t) && header.size % 2 == 0;
    case MessageType::Progress: return header.size == sizeof(ProgressMessage);
    case MessageType::Failed: return header.size <= kMaxMessageBytes;
    case MessageType::Done:
    case MessageType::Kept: return header.size == 0;
    }
    return false;
}

class WorkerPool {
public:
    WorkerPool(SpeechEngine& engine, const std::vector<SoundJob>& jobs, int workers, const SampleSink& sink,
               const RenderControl& control)
        : engine_(engine), jobs_(jobs), sink_(sink), control_(control), kept_(jobs.size())
    {
        for (const SoundJob& job : jobs)
            for (const std::string& document : job.documents)
                progress_.totalBytes += document.size();
        progress_.sampleRate = engine.SampleRate();
        count_ = std::min(static_cast<std::size_t>(std::max(workers, 1)), jobs.size());
        // The job handed over may always go a block past the look-ahead for each worker, so
        // that the samples held for later jobs never keep it waiting.
        nextLimit_ = kLookAheadBytes + (count_ + 2) * kSampleBlock * sizeof(std::int16_t);
    }

    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Stops every worker still running.
    ~WorkerPool()
    {
        sinkThread_.reset();
        for (Worker& worker : workers_) {
            worker.commands.Close();
            if (worker.pid > 0)
                kill(worker.pid, SIGTERM);
        }
        const auto deadline = std::chrono::steady_clock::now() + kStopGrace;
        for (Worker& worker : workers_) {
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
        // Forked before the sink's thread starts, so that no worker inherits a lock it holds.
        for (std::size_t i = 0; i < count_; ++i)
            StartWorker();
        sinkThread_.emplace(sink_, control_.jobDone, blocks_);
        while (next_ < jobs_.size()) {
            sinkThread_->Check();
            if (control_.cancelled && control_.cancelled())
                throw ESoundCancelled();
            Assign();
            Wait();
        }
        while (!sinkThread_->Finished(kPollInterval))
            if (control_.cancelled && control_.cancelled())
                throw ESoundCancelled();
        // Their commands at an end, the workers end too.
        for (Worker& worker : workers_) {
            worker.commands.Close();
            while (waitpid(worker.pid, nullptr, 0) < 0 && errno == EINTR) {
            }
            worker.pid = -1;
        }
    }

private:
    void StartWorker()
    {
        int commands[2], messages[2];
        if (pipe2(commands, O_CLOEXEC) != 0)
            throw ESoundError("Cannot start a rendering process: " + SystemErrorText(errno));
        FileDescriptor commandRead(commands[0]), commandWrite(commands[1]);
        if (pipe2(messages, O_CLOEXEC) != 0)
            throw ESoundError("Cannot start a rendering process: " + SystemErrorText(errno));
        FileDescriptor messageRead(messages[0]), messageWrite(messages[1]);
        const pid_t parent = getpid();
        const pid_t pid = fork();
        if (pid < 0)
            throw ESoundError("Cannot start a rendering process: " + SystemErrorText(errno));
        if (pid == 0) {
            // The other workers' pipes are theirs alone.
            for (Worker& worker : workers_) {
                worker.commands.Close();
                worker.messages.Close();
            }
            commandWrite.Close();
            messageRead.Close();
            RunWorker(engine_, jobs_, commandRead.Get(), messageWrite.Get(), parent);
        }
        Worker& worker = workers_.emplace_back();
        worker.pid = pid;
        worker.commands = std::move(commandWrite);
        worker.messages = std::move(messageRead);
        fcntl(worker.messages.Get(), F_SETFL, O_NONBLOCK);
    }

    // The most the blocks in use may take for another message of `job`'s samples to be read.
    std::size_t LimitFor(std::size_t job) const { return job == next_ ? nextLimit_ : kLookAheadBytes; }

    // Gives each free worker the next job, as far as the look-ahead lets it.
    void Assign()
    {
        for (Worker& worker : workers_) {
            if (started_ == jobs_.size())
                return;
            if (worker.job || worker.closed || blocks_.BytesInUse() >= LimitFor(started_))
                continue;
            const std::uint64_t number = started_;
            if (::write(worker.commands.Get(), &number, sizeof number) != sizeof number)
                throw ESoundError("Cannot give a rendering process its work: " + SystemErrorText(errno));
            worker.job = started_++;
            ahead_.emplace_back();
        }
    }

    // Whether a message of the worker may be read now: one whose block is taken, or whose
    // samples the look-ahead has room for; a free worker sends nothing but its end.
    bool Readable(const Worker& worker) const
    {
        if (worker.closed)
            return false;
        if (!worker.job || worker.block != nullptr || (worker.HasHeader() && worker.header.type != MessageType::Samples))
            return true;
        return blocks_.BytesInUse() < LimitFor(*worker.job);
    }

    // Reads what the workers have sent, waiting a while for it or for the sink to take blocks.
    void Wait()
    {
        std::vector<pollfd> fds{{sinkThread_->WakeFd(), POLLIN, 0}};
        std::vector<Worker*> polled;
        for (Worker& worker : workers_) {
            if (Readable(worker)) {
                fds.push_back({worker.messages.Get(), POLLIN, 0});
                polled.push_back(&worker);
            }
        }
        const int ready = poll(fds.data(), fds.size(), static_cast<int>(kPollInterval.count()));
        if (ready < 0 && errno != EINTR)
            throw ESoundError("Cannot follow the rendering processes: " + SystemErrorText(errno));
        if (ready > 0 && fds[0].revents != 0)
            sinkThread_->Drain();
        for (std::size_t i = 1; ready > 0 && i < fds.size(); ++i)
            if (fds[i].revents != 0)
                Read(*polled[i - 1]);
    }

    // Reads the worker's messages while there are any and the look-ahead lets it.
    void Read(Worker& worker)
    {
        while (Readable(worker)) {
            char* into = reinterpret_cast<char*>(&worker.header) + worker.headerGot;
            std::size_t wanted = sizeof worker.header - worker.headerGot;
            if (worker.HasHeader()) {
                into = (worker.block != nullptr ? reinterpret_cast<char*>(worker.block) : worker.payload.data())
                       + worker.payloadGot;
                wanted = worker.header.size - worker.payloadGot;
            }
            const ssize_t got = ::read(worker.messages.Get(), into, wanted);
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                if (errno == EAGAIN)
                    return;
                throw ESoundError("Cannot read from a rendering process: " + SystemErrorText(errno));
            }
            if (got == 0) {
                Reap(worker);
                return;
            }
            if (!worker.HasHeader()) {
                worker.headerGot += static_cast<std::size_t>(got);
                if (worker.HasHeader())
                    BeginPayload(worker);
            } else {
                worker.payloadGot += static_cast<std::size_t>(got);
            }
            if (worker.HasHeader() && worker.payloadGot == worker.header.size)
                Take(worker);
        }
    }

    void BeginPayload(Worker& worker)
    {
        if (!worker.job || !ValidHeader(worker.header))
            throw GarbledMessage();
        if (worker.header.type == MessageType::Samples)
            worker.block = blocks_.Take();
        else
            worker.payload.resize(worker.header.size);
    }

    void Take(Worker& worker)
    {
        const std::size_t job = *worker.job;
        JobState& state = ahead_[job - next_];
        const MessageType type = worker.header.type;
        worker.headerGot = 0;
        worker.payloadGot = 0;
        switch (type) {
        case MessageType::Samples: {
            const FilledBlock block{std::exchange(worker.block, nullptr), worker.header.size / sizeof(std::int16_t)};
            if (job == next_)
                sinkThread_->Push(block);
            else
                state.held.push_back(block);
            break;
        }
        case MessageType::Progress: {
            ProgressMessage progress;
            std::memcpy(&progress, worker.payload.data(), sizeof progress);
            progress_.doneBytes += progress.bytes;
            progress_.samples += progress.samples;
            if (control_.progress)
                control_.progress(progress_);
            break;
        }
        case MessageType::Failed: throw ESoundError(worker.payload);
        case MessageType::Kept: state.kept = true; break;
        case MessageType::Done:
            state.done = true;
            worker.job.reset();
            HandOver();
            break;
        }
    }

    // The worker's messages are at their end: it died.
    void Reap(Worker& worker)
    {
        worker.closed = true;
        int status = 0;
        while (waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
        }
        worker.pid = -1;
        throw ESoundError(WorkerEndText(status));
    }

    // Hands over the jobs that are done, in order, and the samples held for the next.
    void HandOver()
    {
        while (!ahead_.empty() && ahead_.front().done) {
            kept_[next_] = ahead_.front().kept;
            sinkThread_->PushJobDone(next_);
            ahead_.pop_front();
            ++next_;
            if (!ahead_.empty()) {
                for (const FilledBlock& block : ahead_.front().held)
                    sinkThread_->Push(block);
                ahead_.front().held.clear();
            }
        }
    }

    SpeechEngine& engine_;
    const std::vector<SoundJob>& jobs_;
    const SampleSink& sink_;
    const RenderControl& control_;
    std::deque<Worker> workers_;
    SampleBlocks blocks_{kSampleBlock};
    std::size_t count_ = 0; // of the workers
    std::size_t nextLimit_ = 0;
    std::deque<JobState> ahead_; // the jobs from next_ to started_
    std::size_t next_ = 0;    // the job whose samples go to the sink now
    std::size_t started_ = 0; // the jobs started so far
    RenderProgress progress_;
    std::vector<bool> kept_;
    std::optional<SinkThread> sinkThread_; // destroyed first, before the blocks it holds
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
