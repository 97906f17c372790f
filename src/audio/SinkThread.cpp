/*
 * One thread takes items in order from a queue filled by Push and PushJobDone under the mutex. It
 * calls the sink or jobDone outside the lock and gives each block back. It then signals an eventfd
 * and records the first exception for Check and Finished to raise again.
 */
#include "audio/SinkThread.h"

#include "audio/SoundError.h"
#include "document/FileErrors.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace sermora {

SinkThread::SinkThread(const SampleSink& sink, const std::function<void(std::size_t)>& jobDone,
                       SampleBlocks& blocks)
    : sink_(sink), jobDone_(jobDone), blocks_(blocks), wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    // EFD_NONBLOCK lets Drain return at once when nothing was signalled.
    if (!wake_.IsOpen())
        throw ESoundError("Cannot follow the rendering processes: " + SystemErrorText(errno));
    thread_ = std::thread([this] { Run(); });
}

SinkThread::~SinkThread()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
    // The thread has been joined, so these blocks, never handed over, can go back without the
    // lock.
    for (const Item& item : queue_)
        if (item.block.block != nullptr)
            blocks_.Give(item.block.block);
}

void SinkThread::Push(FilledBlock block)
{
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back({block, 0});
    }
    changed_.notify_all();
}

void SinkThread::PushJobDone(std::size_t job)
{
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back({{}, job});
    }
    changed_.notify_all();
}

void SinkThread::Drain()
{
    std::uint64_t count = 0;
    // One read resets the eventfd counter whatever it held. A read failing on an empty counter
    // simply leaves.
    while (::read(wake_.Get(), &count, sizeof count) < 0 && errno == EINTR) {
    }
}

void SinkThread::Check()
{
    const std::lock_guard lock(mutex_);
    if (failure_)
        std::rethrow_exception(failure_);
}

bool SinkThread::Finished(std::chrono::milliseconds wait)
{
    std::unique_lock lock(mutex_);
    // From now on Run notifies after every item, so this wait sees each one finish.
    finishing_ = true;
    const bool finished = changed_.wait_for(lock, wait, [this] { return failure_ || (queue_.empty() && idle_); });
    if (failure_)
        std::rethrow_exception(failure_);
    return finished;
}

void SinkThread::Run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_)
            return;
        const Item item = queue_.front();
        queue_.pop_front();
        // The item has left the queue but is not yet handed over, so Finished must not take an
        // empty queue as done.
        idle_ = false;
        lock.unlock();
        std::exception_ptr failure;
        // After a failure, later items are not handed over, though their blocks are still given
        // back.
        if (!failure_) {
            try {
                Hand(item);
            } catch (...) {
                failure = std::current_exception();
            }
        }
        if (item.block.block != nullptr)
            blocks_.Give(item.block.block);
        Wake();
        lock.lock();
        idle_ = true;
        if (failure && !failure_)
            failure_ = failure;
        if (finishing_)
            changed_.notify_all();
    }
}

void SinkThread::Hand(const Item& item)
{
    if (item.block.block == nullptr) {
        if (jobDone_)
            jobDone_(item.job);
    } else if (sink_) {
        sink_(item.block.Samples());
    }
}

void SinkThread::Wake()
{
    const std::uint64_t one = 1;
    while (::write(wake_.Get(), &one, sizeof one) < 0 && errno == EINTR) {
    }
}

} // namespace sermora
