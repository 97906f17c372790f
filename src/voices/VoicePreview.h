#pragma once

#include "voices/Deadline.h"
#include "voices/SsipClient.h"
#include "voices/VoiceStretches.h"

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sermora {

// The output module of each voice the lists offer, by the voice's name.
using VoiceModules = std::map<std::string, std::string, std::less<>>;

// Reads a passage aloud through speech-dispatcher, each stretch in its voice, on a connection of
// its own. One preview reads one passage: once cancelled, it reads nothing more.
class VoicePreview {
public:
    // How long connecting, starting the service included, and handing the passage over may take
    // by default; and the same again for cancelling.
    static constexpr std::chrono::milliseconds kTimeLimit{10'000};

    // Connects, when it first speaks, as ConnectSsipClient does, as the client
    // "<user>:sermora:preview".
    explicit VoicePreview(std::chrono::milliseconds timeLimit = kTimeLimit) : timeLimit_(timeLimit) {}

    // Connects, then hands each stretch to the service: "SET SELF OUTPUT_MODULE" where the voice's
    // module (by `modules`; none: the service's current one) differs from the last one set, "SET
    // SELF SYNTHESIS_VOICE" where the voice differs, and "SPEAK" with the text. A stretch without
    // a voice (the lists have none to choose) goes on in the voice set last, at first the
    // service's own. Returns once the
    // service has queued all of it, when the preview is cancelled, or at once for a cancelled
    // preview. Raises ESpeechError for a voice or module name that cannot go into a command line
    // (before anything is sent), and for a failure of the service.
    void Speak(const std::vector<VoiceStretch>& stretches, const VoiceModules& modules);

    // Safe from any thread: stops Speak after the command in progress and has the service drop
    // what the preview gave it ("CANCEL self"). Does nothing more when it never connected. Raises
    // ESpeechError when the service fails.
    void Cancel();

private:
    std::chrono::milliseconds timeLimit_;
    std::atomic<bool> cancelled_ = false;
    // Held for each command, so that one of Cancel never comes in the middle of another.
    std::mutex mutex_;
    std::optional<SsipClient> client_;
};

} // namespace sermora
