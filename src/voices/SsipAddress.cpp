/*
 * Works out where speech-dispatcher listens and turns that into an SsipAddress.
 * SpeechDispatcherAddress hands SPEECHD_ADDRESS to ParseSsipAddress. When the variable is unset or
 * empty, it builds the default Unix socket path from the XDG folders or HOME and marks the address
 * isDefault. ParseSsipAddress splits the method from the rest at the first colon. It checks a Unix
 * path against the size of sockaddr_un, and an inet host and port against their numeric forms. For
 * anything else it raises ESpeechError quoting the given text. Text writes an address back in that
 * same form.
 */
#include "voices/SsipAddress.h"

#include "voices/SpeechError.h"

#include <arpa/inet.h>
#include <sys/un.h>

#include <cstdlib>

namespace sermora {

namespace {

constexpr std::string_view kUnixMethod = "unix_socket";
constexpr std::string_view kInetMethod = "inet_socket";

// The value of the environment variable `name`, or "" when it is unset.
std::string_view Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The folder speech-dispatcher keeps its socket in, as it finds it itself: the runtime folder,
// or the cache folder where there is none.
std::string RuntimeFolder()
{
    // The folders are tried in this order, and an empty value counts as unset, so
    // XDG_RUNTIME_DIR="" falls through to the cache folder.
    if (!Environment("XDG_RUNTIME_DIR").empty())
        return std::string(Environment("XDG_RUNTIME_DIR"));
    if (!Environment("XDG_CACHE_HOME").empty())
        return std::string(Environment("XDG_CACHE_HOME"));
    if (!Environment("HOME").empty())
        return std::string(Environment("HOME")) + "/.cache";
    throw ESpeechError("No folder for the socket of speech-dispatcher: XDG_RUNTIME_DIR and HOME "
                       "are not set");
}

std::string DefaultSocketPath() { return RuntimeFolder() + "/speech-dispatcher/speechd.sock"; }

[[noreturn]] void ThrowBadAddress(std::string_view text, const std::string& why)
{
    throw ESpeechError("The speech-dispatcher address \"" + std::string(text) + "\" " + why);
}

SsipAddress UnixAddress(std::string_view text, std::string path)
{
    // sun_path must also hold the terminating NUL, so a path of exactly sizeof(sun_path) bytes is
    // refused and the longest accepted is one byte shorter.
    if (path.size() >= sizeof(sockaddr_un::sun_path))
        ThrowBadAddress(text, "names a socket path longer than "
                                  + std::to_string(sizeof(sockaddr_un::sun_path) - 1) + " bytes");
    return {.method = SsipAddress::Method::UnixSocket, .socketPath = std::move(path)};
}

bool IsIpAddress(const std::string& host)
{
    in6_addr parsed{};
    // A single in6_addr buffer serves both tries, since it is large enough for an IPv4 result as
    // well; only the return values are used.
    return inet_pton(AF_INET, host.c_str(), &parsed) == 1
        || inet_pton(AF_INET6, host.c_str(), &parsed) == 1;
}

bool IsPortNumber(const std::string& port)
{
    // The length check keeps stoi within int range. Digits only means "+80" or "80 " fail. For
    // example, "6560" passes, while "0" and "65536" fail.
    return !port.empty() && port.size() <= 5
        && port.find_first_not_of("0123456789") == std::string::npos && std::stoi(port) >= 1
        && std::stoi(port) <= 65535;
}

} // namespace

std::string SsipAddress::Text() const
{
    if (method == Method::InetSocket)
        return std::string(kInetMethod) + ":" + host + ":" + port;
    return std::string(kUnixMethod) + ":" + socketPath;
}

SsipAddress SpeechDispatcherAddress()
{
    const std::string_view configured = Environment("SPEECHD_ADDRESS");
    if (!configured.empty())
        return ParseSsipAddress(configured);
    // The text is empty because nothing was parsed. isDefault is set only here, so an explicit
    // "unix_socket" with no path reaches the same socket yet never starts the service.
    SsipAddress address = UnixAddress("", DefaultSocketPath());
    address.isDefault = true;
    return address;
}

SsipAddress ParseSsipAddress(std::string_view text)
{
    const std::size_t methodEnd = text.find(':');
    const std::string_view method = text.substr(0, methodEnd);
    const std::string_view rest =
        methodEnd == std::string_view::npos ? std::string_view() : text.substr(methodEnd + 1);
    if (method == kUnixMethod)
        return UnixAddress(text, rest.empty() ? DefaultSocketPath() : std::string(rest));
    if (method != kInetMethod)
        ThrowBadAddress(text, "is neither unix_socket:PATH nor inet_socket:HOST:PORT");

    // The port follows the last colon, so that an IPv6 host keeps its own.
    const std::size_t portStart = rest.rfind(':');
    // For example, rest "::1:6560" gives host "::1" and port "6560". Rest "localhost" has no
    // colon, so all of it is the host and the port takes its default.
    std::string host(rest.substr(0, portStart));
    std::string port = portStart == std::string_view::npos ? "" : std::string(rest.substr(portStart + 1));
    if (host.empty() || host == "localhost")
        host = "127.0.0.1";
    if (port.empty())
        port = "6560";
    // These checks run after the defaults are filled in, so an empty host or port is never
    // reported as bad.
    if (!IsIpAddress(host))
        ThrowBadAddress(text, "names a host that is not an IP address");
    if (!IsPortNumber(port))
        ThrowBadAddress(text, "names no port from 1 to 65535");
    return {.method = SsipAddress::Method::InetSocket, .host = std::move(host),
            .port = std::move(port)};
}

} // namespace sermora
