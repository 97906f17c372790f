#pragma once

#include <QEventLoop>

#include <functional>

namespace sermora {

// Runs `work` on a thread of its own and returns once it has ended, raising what it raised.
// Meanwhile the GUI thread handles the events `events` lets through, those that draw the windows
// among them: it never waits on the thread. `work` must not touch the windows.
void RunInBackground(const std::function<void()>& work,
                     QEventLoop::ProcessEventsFlags events = QEventLoop::AllEvents);

} // namespace sermora
