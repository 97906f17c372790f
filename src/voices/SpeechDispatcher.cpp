#include "voices/SpeechDispatcher.h"

#include "document/ErrorMessage.h"
#include "voices/SpeechError.h"
#include "voices/SsipReply.h"

#include <libspeechd.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace sermora {

namespace {

// How long a reply may take. Listing espeak-ng's 13 000 voices takes the service under a second;
// a service that says nothing for this long is taken to have hung.
constexpr int kReplyTimeoutMs = 30'000;

// Takes over a text libspeechd allocated.
std::string TakeText(char* text)
{
    std::string taken = text != nullptr ? text : "";
    std::free(text);
    return taken;
}

std::string AddressText(const SPDConnectionAddress& address)
{
    if (address.method == SPD_METHOD_INET_SOCKET)
        return std::string("inet_socket:")
            + (address.inet_socket_host ? address.inet_socket_host : "") + ":"
            + std::to_string(address.inet_socket_port);
    return std::string("unix_socket:") + (address.unix_socket_name ? address.unix_socket_name : "");
}

[[noreturn]] void ThrowConnectFailure(const std::string& text, const std::string& address)
{
    const std::string message = TrimSystemText(text);
    throw ESpeechError((message.empty() ? "Cannot connect to speech-dispatcher" : message)
                       + ", ClassID: " + address);
}

[[noreturn]] void ThrowSystemError(int error) { throw ESpeechError(std::strerror(error)); }

class SpeechDispatcher : public SpeechService {
public:
    explicit SpeechDispatcher(SPDConnection* connection) : connection_(connection) {}
    ~SpeechDispatcher() override { spd_close(connection_); }
    SpeechDispatcher(const SpeechDispatcher&) = delete;
    SpeechDispatcher& operator=(const SpeechDispatcher&) = delete;

    std::vector<std::string> OutputModules() override
    {
        return Command("LIST OUTPUT_MODULES");
    }

    std::vector<SynthesisVoice> SynthesisVoices(const std::string& module) override
    {
        // The name goes into a command line of its own, so it must not end that line early.
        for (const char c : module)
            if (static_cast<unsigned char>(c) <= ' ')
                throw UnexpectedReply(module);
        Command("SET SELF OUTPUT_MODULE " + module);
        return ParseSynthesisVoices(Command("LIST SYNTHESIS_VOICES"));
    }

private:
    // Sends one command and returns the data of its reply.
    //
    // The exchange runs on the connection's socket rather than through libspeechd's command
    // functions: those read a reply one byte per system call, which for espeak-ng's voice list
    // (480 000 bytes) costs more time than the service takes to produce it. In single mode
    // libspeechd reads the socket only while one of its own calls runs, and keeps no buffered
    // input, so a whole exchange of our own leaves it in step.
    std::vector<std::string> Command(const std::string& command)
    {
        Send(command + "\r\n");
        return SsipReplyData(ReceiveReply());
    }

    void Send(const std::string& data)
    {
        std::size_t sent = 0;
        while (sent < data.size()) {
            // MSG_NOSIGNAL: a service that has gone away is an error to report, not SIGPIPE.
            const ssize_t n = send(connection_->socket, data.data() + sent, data.size() - sent,
                                   MSG_NOSIGNAL);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                ThrowSystemError(errno);
            }
            sent += static_cast<std::size_t>(n);
        }
    }

    std::string ReceiveReply()
    {
        std::string reply;
        char buffer[65536];
        while (!IsCompleteSsipReply(reply)) {
            pollfd ready{connection_->socket, POLLIN, 0};
            const int polled = poll(&ready, 1, kReplyTimeoutMs);
            if (polled == 0)
                ThrowSystemError(ETIMEDOUT);
            if (polled < 0) {
                if (errno == EINTR)
                    continue;
                ThrowSystemError(errno);
            }
            const ssize_t n = read(connection_->socket, buffer, sizeof buffer);
            if (n == 0)
                throw ESpeechError("Connection closed by speech-dispatcher");
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                ThrowSystemError(errno);
            }
            reply.append(buffer, static_cast<std::size_t>(n));
        }
        return reply;
    }

    SPDConnection* connection_;
};

} // namespace

std::unique_ptr<SpeechService> ConnectSpeechDispatcher()
{
    char* error = nullptr;
    SPDConnectionAddress* address = spd_get_default_address(&error);
    if (address == nullptr) {
        const char* configured = std::getenv("SPEECHD_ADDRESS");
        ThrowConnectFailure(TakeText(error), configured != nullptr ? configured : "");
    }
    const std::string where = AddressText(*address);
    error = nullptr;
    SPDConnection* connection = spd_open2("sermora", "main", nullptr, SPD_MODE_SINGLE, address,
                                          /*autospawn=*/1, &error);
    SPDConnectionAddress__free(address);
    if (connection == nullptr)
        ThrowConnectFailure(TakeText(error), where);
    return std::make_unique<SpeechDispatcher>(connection);
}

} // namespace sermora
