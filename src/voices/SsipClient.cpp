/*
 * Talks SSIP to speech-dispatcher over a non-blocking socket, with every wait bounded by one
 * Deadline. The constructor turns an SsipAddress into a socket address without any name lookup and
 * starts the connect. If the connect is still in progress, it waits for writability and then reads
 * SO_ERROR. Command and SendLines push the whole text through Send. ReceiveReply then collects
 * bytes until IsCompleteSsipReply sees the last line, and SsipReplyData turns the reply into data
 * lines or an ESpeechError. WaitFor is the only place that polls, so each step applies the same
 * deadline check.
 */
#include "voices/SsipClient.h"

#include "document/FileErrors.h"
#include "voices/SpeechError.h"
#include "voices/SsipReply.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace sermora {

namespace {

ESpeechError ConnectFailure(const std::string& why)
{
    return ESpeechError("Cannot connect to speech-dispatcher: " + why);
}

// The socket address of `address`. An inet address is numeric, so finding it asks no one.
struct SocketAddress {
    sockaddr_storage storage{};
    socklen_t length = 0;

    explicit SocketAddress(const SsipAddress& address)
    {
        if (address.method == SsipAddress::Method::UnixSocket) {
            sockaddr_un local{};
            local.sun_family = AF_UNIX;
            // UnixAddress has already limited the length. Copying one byte less leaves the
            // zero-filled last byte of sun_path as the terminator.
            std::strncpy(local.sun_path, address.socketPath.c_str(), sizeof local.sun_path - 1);
            std::memcpy(&storage, &local, sizeof local);
            length = sizeof local;
            return;
        }
        addrinfo hints{};
        // Both flags forbid lookups: getaddrinfo only parses the numeric host and port that
        // ParseSsipAddress has checked, so it cannot wait on the network.
        hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        const int failure = getaddrinfo(address.host.c_str(), address.port.c_str(), &hints, &found);
        if (failure != 0)
            throw ConnectFailure(gai_strerror(failure));
        const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> owned(found, &freeaddrinfo);
        // Only the first result is used. The unique_ptr frees the list when the constructor
        // returns, which is after this copy.
        std::memcpy(&storage, found->ai_addr, found->ai_addrlen);
        length = found->ai_addrlen;
    }
};

} // namespace

SsipClient::SsipClient(const SsipAddress& address, const Deadline& deadline)
{
    const SocketAddress target(address);
    // Non-blocking, so that connect and every later send and read return at once and only WaitFor
    // decides how long to wait. CLOEXEC keeps the socket from passing to programs this process
    // executes.
    socket_ = FileDescriptor(socket(target.storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket_.IsOpen())
        throw ConnectFailure(SystemErrorText(errno));
    // A Unix socket usually connects here at once, which ends the constructor without any wait.
    if (connect(socket_.Get(), reinterpret_cast<const sockaddr*>(&target.storage), target.length) == 0)
        return;
    // A connection that cannot be made at once (TCP) goes on in the background; a signal does
    // not stop it either.
    if (errno != EINPROGRESS && errno != EINTR)
        throw ConnectFailure(SystemErrorText(errno));
    WaitFor(POLLOUT, deadline);
    int error = 0;
    socklen_t size = sizeof error;
    // After the wait, SO_ERROR holds the outcome of the background connect: 0 on success,
    // otherwise the errno it failed with, such as ECONNREFUSED.
    if (getsockopt(socket_.Get(), SOL_SOCKET, SO_ERROR, &error, &size) != 0)
        error = errno;
    if (error != 0)
        throw ConnectFailure(SystemErrorText(error));
}

SsipClient::~SsipClient()
{
    // MSG_DONTWAIT means a full socket buffer drops the QUIT rather than holding up destruction.
    // The result is ignored, since a destructor cannot raise.
    if (socket_.IsOpen())
        (void)send(socket_.Get(), "QUIT\r\n", 6, MSG_NOSIGNAL | MSG_DONTWAIT);
}

std::vector<std::string> SsipClient::Command(std::string_view line, const Deadline& deadline)
{
    return SendLines(std::string(line) + "\r\n", deadline);
}

std::vector<std::string> SsipClient::SendLines(std::string_view lines, const Deadline& deadline)
{
    Send(lines, deadline);
    return SsipReplyData(ReceiveReply(deadline));
}

void SsipClient::WaitFor(short events, const Deadline& deadline) const
{
    for (;;) {
        // Checked before each wait, so that a service that always has more to say is stopped too.
        if (deadline.HasPassed())
            throw ESpeechError("speech-dispatcher did not answer within " + deadline.TimeLimitText());
        // A timeout (polled == 0) or EINTR loops back to the deadline check, which then raises.
        // POLLERR and POLLHUP also count as ready, and the send or read that follows reports them.
        pollfd ready{socket_.Get(), events, 0};
        const int polled = poll(&ready, 1, deadline.RemainingMs());
        if (polled > 0)
            return;
        if (polled < 0 && errno != EINTR)
            throw ESpeechError("Cannot wait for speech-dispatcher: " + SystemErrorText(errno));
    }
}

void SsipClient::Send(std::string_view data, const Deadline& deadline)
{
    while (!data.empty()) {
        WaitFor(POLLOUT, deadline);
        // MSG_NOSIGNAL: a service that has gone away is an error to report, not SIGPIPE.
        const ssize_t sent = send(socket_.Get(), data.data(), data.size(), MSG_NOSIGNAL);
        // A partial send removes only what was taken and loops. EAGAIN, when the room poll
        // reported has gone again, just waits once more.
        if (sent >= 0)
            data.remove_prefix(static_cast<std::size_t>(sent));
        else if (errno == EPIPE)
            throw ESpeechError("speech-dispatcher closed the connection");
        else if (errno != EINTR && errno != EAGAIN)
            throw ESpeechError("Cannot send to speech-dispatcher: " + SystemErrorText(errno));
    }
}

std::string SsipClient::ReceiveReply(const Deadline& deadline)
{
    std::string reply;
    // The buffer is 64 KiB per read. The reply builds up across reads, because one reply may
    // arrive in several pieces and a piece may end in the middle of a line.
    char buffer[65536];
    while (!IsCompleteSsipReply(reply)) {
        WaitFor(POLLIN, deadline);
        const ssize_t n = read(socket_.Get(), buffer, sizeof buffer);
        if (n == 0)
            throw ESpeechError("speech-dispatcher closed the connection");
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            throw ESpeechError("Cannot read from speech-dispatcher: " + SystemErrorText(errno));
        }
        // This count comes before the size check, so ReceivedBytes includes the bytes of a reply
        // that is then refused.
        received_ += static_cast<std::size_t>(n);
        reply.append(buffer, static_cast<std::size_t>(n));
        // The check runs after appending, so the text may exceed the limit by less than one buffer
        // before this raises.
        if (reply.size() > kMaxReplyBytes)
            throw ESpeechError("speech-dispatcher sent a reply longer than "
                               + std::to_string(kMaxReplyBytes / (1024 * 1024)) + " MiB");
    }
    return reply;
}

} // namespace sermora
