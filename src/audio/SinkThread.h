#pragma once

#include "audio/SampleBlocks.h"
#include "audio/SpeechEngine.h"
#include "document/FileDescriptor.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace sermora {

// The sink of a rendering on a thread of its own, so that encoding the sound never holds up
// the reading of the workers: it takes the blocks of samples and the ends of jobs in the order
// they are pushed, and gives each block back once the sink has it. The first failure of the sink
// or of `jobDone` stops it; what is pushed after that is given back unseen.
class SinkThread {
public:
    SinkThread(const SampleSink& sink, const std::function<void(std::size_t)>& jobDone, SampleBlocks& blocks);
    // Stops at once, without handing over what is still queued.
    ~SinkThread();

    SinkThread(const SinkThread&) = delete;
    SinkThread& operator=(const SinkThread&) = delete;

    void Push(FilledBlock block);
    void PushJobDone(std::size_t job);

    // Readable each time a block was given back or the sink failed, until Drain().
    int WakeFd() const { return wake_.Get(); }
    void Drain();

    // Raises the sink's failure, if it failed.
    void Check();
    // Waits up to `wait` for everything pushed to be handed over: whether it is. Raises the
    // sink's failure if it failed.
    bool Finished(std::chrono::milliseconds wait);

private:
    struct Item {
        FilledBlock block; // none for the end of a job
        std::size_t job = 0;
    };

    void Run();
    void Hand(const Item& item);
    void Wake();

    const SampleSink& sink_;
    const std::function<void(std::size_t)>& jobDone_;
    SampleBlocks& blocks_;
    FileDescriptor wake_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Item> queue_;
    bool finishing_ = false;
    bool stopping_ = false;
    bool idle_ = true;
    std::exception_ptr failure_;
    std::thread thread_;
};

} // namespace sermora
