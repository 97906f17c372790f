#pragma once

#include <string>
#include <string_view>

namespace sermora {

// Where speech-dispatcher listens: a Unix socket, or a TCP port at a numeric IP address.
struct SsipAddress {
    enum class Method { UnixSocket, InetSocket };

    Method method = Method::UnixSocket;
    std::string socketPath{}; // UnixSocket
    std::string host{};       // InetSocket
    std::string port{};       // InetSocket
    // The user's usual socket, not one that SPEECHD_ADDRESS names: only there is the service
    // started when none listens.
    bool isDefault = false;

    // The address in the form SPEECHD_ADDRESS takes, such as "unix_socket:/run/x/speechd.sock".
    std::string Text() const;
};

// The address in SPEECHD_ADDRESS when it is set and not empty, otherwise the default socket
// "speech-dispatcher/speechd.sock" in the user's runtime folder. Raises ESpeechError when the
// variable holds no address that ParseSsipAddress takes, or no runtime folder is known.
SsipAddress SpeechDispatcherAddress();

// An address as speech-dispatcher writes it: "unix_socket:PATH" or "inet_socket:HOST:PORT".
// Without a PATH it is the default socket; HOST defaults to 127.0.0.1 and PORT to 6560. The host
// must be an IP address (or "localhost"): looking a name up could wait on the network without
// bound. Raises ESpeechError for any other text.
SsipAddress ParseSsipAddress(std::string_view text);

} // namespace sermora
