#pragma once

#include "audio/SpeechEngine.h"

#include <atomic>
#include <string_view>

namespace sermora {

// Renders `text` (UTF-8, its lines separated by '\n') in one voice, `voice` as the voice lists
// name it, with `engine` into `sink`: the samples SaveSound gives for a text of these lines in
// that voice, for a preview to sound as the book will, in a worker process as RenderInWorkers
// renders. Stops, leaving ESoundCancelled, soon after `cancelled` is set. Raises ESoundError for a
// voice the engine lacks and when it fails, and EConvertError for text that is not UTF-8.
void RenderStretchSound(std::string_view text, std::string_view voice, SpeechEngine& engine, const SampleSink& sink,
                        const std::atomic<bool>& cancelled);

} // namespace sermora
