#pragma once

#include "audio/SoundWorkers.h"

#include <functional>

class QWidget;

namespace sermora {

// Runs `work` on a thread of its own while a window-modal progress dialog over `parent` shows
// how far it has come, with a cancel button that `work` sees through its RenderControl. The
// window's events go on meanwhile. Returns once `work` has ended and raises what it raised
// (ESoundCancelled after a cancel).
void RunWithSoundProgress(QWidget* parent, const std::function<void(const RenderControl&)>& work);

} // namespace sermora
