#pragma once

#include "document/FileDescriptor.h"
#include "voices/Deadline.h"
#include "voices/SsipAddress.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sermora {

// A connection to speech-dispatcher over its protocol, SSIP, on a socket of the program's own:
// whatever the service sends, the client only raises ESpeechError, in words that name
// speech-dispatcher. Every wait takes only the time left to the deadline given, and a reply is
// read up to kMaxReplyBytes, so no service can hold the program or fill its memory.
class SsipClient {
public:
    // A reply longer than this is taken for a fault: espeak-ng's list of 13 000 voices, the
    // longest there is, takes 480 000 bytes.
    static constexpr std::size_t kMaxReplyBytes = 4 * 1024 * 1024;

    // Connects to `address`. Raises ESpeechError "Cannot connect to speech-dispatcher: <why>"
    // when nothing accepts the connection there.
    SsipClient(const SsipAddress& address, const Deadline& deadline);
    // Says QUIT, without waiting for the answer.
    ~SsipClient();
    SsipClient(SsipClient&&) noexcept = default;
    SsipClient& operator=(SsipClient&&) = delete;

    // Sends the one-line command `line` and returns the data lines of its reply, without their
    // codes (SsipReplyData). Raises ESpeechError when the reply reports a failure, is not SSIP,
    // exceeds kMaxReplyBytes, or is not complete by `deadline`, and when the connection fails.
    std::vector<std::string> Command(std::string_view line, const Deadline& deadline);

    // Sends `lines`, whole lines each ended by CR LF (the text block of SPEAK), and returns the data
    // of the one reply to them, as Command does.
    std::vector<std::string> SendLines(std::string_view lines, const Deadline& deadline);

    // The bytes read on this connection so far.
    std::size_t ReceivedBytes() const { return received_; }

private:
    void WaitFor(short events, const Deadline& deadline) const;
    void Send(std::string_view data, const Deadline& deadline);
    std::string ReceiveReply(const Deadline& deadline);

    FileDescriptor socket_;
    std::size_t received_ = 0;
};

} // namespace sermora
