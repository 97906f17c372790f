#pragma once

#include "voices/Deadline.h"
#include "voices/SpeechService.h"
#include "voices/SsipClient.h"

#include <chrono>
#include <memory>
#include <string_view>

namespace sermora {

struct SpeechDispatcherOptions {
    // How long connecting, starting the service included, and the listing of the voices may take
    // in all. A cold start with the espeak-ng and festival modules takes 2 to 4 s.
    std::chrono::milliseconds timeLimit{10'000};
};

// Connects to speech-dispatcher at its usual address (SPEECHD_ADDRESS when set, otherwise the
// socket in the user's runtime folder). At the usual address a service is started when none
// listens: `speech-dispatcher --spawn`, or the program SPEECHD_CMD names. Raises ESpeechError
// "<why>, ClassID: <address>" when no connection can be made, and ESpeechError when the service
// does not answer within the time limit.
std::unique_ptr<SpeechService> ConnectSpeechDispatcher(const SpeechDispatcherOptions& options = {});

// The connection ConnectSpeechDispatcher makes, by `deadline`, for a part of the program of its
// own: the service lists it as "<user>:sermora:<component>". Raises as ConnectSpeechDispatcher.
SsipClient ConnectSsipClient(std::string_view component, const Deadline& deadline);

} // namespace sermora
