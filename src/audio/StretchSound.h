#pragma once

#include "audio/SpeechEngine.h"
#include "speakable/VoiceProsody.h"
#include "spoken/SpokenText.h"

#include <atomic>
#include <string_view>

namespace sermora {

// Renders `text` (UTF-8, its lines separated by '\n') in one voice, `voice` as the voice lists
// name it, at `prosody` and with `pauses` between its lines, with `engine` into `sink`: the
// samples SaveSound gives for a text of these lines in that voice so set, for a preview to sound as the book will, in a worker process as RenderInWorkers
// renders. Stops, leaving ESoundCancelled, soon after `cancelled` is set. Raises ESoundError for a
// voice the engine lacks and when it fails, and EConvertError for text that is not UTF-8.
void RenderStretchSound(std::string_view text, std::string_view voice, const Prosody& prosody, const Pauses& pauses,
                        SpeechEngine& engine, const SampleSink& sink, const std::atomic<bool>& cancelled);

} // namespace sermora
