#pragma once

#include "voices/SpeechService.h"

#include <memory>

namespace sermora {

// Connects to speech-dispatcher at its usual address (SPEECHD_ADDRESS when set, otherwise the
// socket in the user's runtime folder), starting the service there when none is running. Raises
// ESpeechError "<speech-dispatcher's text>, ClassID: <address>" when no connection can be made.
std::unique_ptr<SpeechService> ConnectSpeechDispatcher();

} // namespace sermora
