#include "app/BackgroundWork.h"

#include <exception>
#include <thread>

namespace sermora {

void RunInBackground(const std::function<void()>& work, QEventLoop::ProcessEventsFlags events)
{
    QEventLoop loop;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        // Queued to the loop, which takes it even when the work ends before the loop starts.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(events);
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace sermora
