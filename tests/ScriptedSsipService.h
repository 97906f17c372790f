#pragma once

// speech-dispatcher played from a script, on a socket of the test's own: how the program meets a
// service that answers well, wrongly, slowly or not at all.

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace sermora::test {

// The connection of one client, as the script answers it.
class SsipConnection {
public:
    SsipConnection(int socket, int stop) : socket_(socket), stop_(stop) {}

    // Sends `bytes`; false once the client has gone or the service stops.
    bool Send(std::string_view bytes)
    {
        while (!bytes.empty()) {
            if (!Wait(POLLOUT, -1))
                return false;
            const ssize_t sent = send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }

    // Waits `time` (forever for a negative one); false when the client has gone or the service
    // stops before.
    bool Pause(std::chrono::milliseconds time)
    {
        pollfd ready[2] = {{socket_, POLLRDHUP, 0}, {stop_, POLLIN, 0}};
        return poll(ready, 2, static_cast<int>(time.count())) == 0;
    }

    // The next command line without its CR LF, or nothing when the client has gone.
    std::optional<std::string> ReadCommand()
    {
        for (;;) {
            const std::size_t end = received_.find("\r\n");
            if (end != std::string::npos) {
                std::string line = received_.substr(0, end);
                received_.erase(0, end + 2);
                return line;
            }
            char buffer[4096];
            if (!Wait(POLLIN, -1))
                return std::nullopt;
            const ssize_t n = read(socket_, buffer, sizeof buffer);
            if (n <= 0)
                return std::nullopt;
            received_.append(buffer, static_cast<std::size_t>(n));
        }
    }

private:
    // Whether `events` came on the socket within `timeoutMs`; false also when the service stops.
    bool Wait(short events, int timeoutMs)
    {
        pollfd ready[2] = {{socket_, events, 0}, {stop_, POLLIN, 0}};
        if (poll(ready, 2, timeoutMs) <= 0)
            return false;
        return ready[1].revents == 0 && (ready[0].revents & events) != 0;
    }

    int socket_;
    int stop_;
    std::string received_;
};

// How the script answers one command (the line without CR LF); false ends the connection.
using SsipAnswer = std::function<bool(SsipConnection&, const std::string& command)>;

// The voices of each output module, in order, each "name<TAB>language<TAB>variant".
using ModuleVoices = std::vector<std::pair<std::string, std::vector<std::string>>>;

// The answers of a working speech-dispatcher with `modules`.
inline SsipAnswer WorkingService(ModuleVoices modules)
{
    auto current = std::make_shared<std::string>();
    return [modules = std::move(modules), current](SsipConnection& connection,
                                                   const std::string& command) {
        const std::string setModule = "SET SELF OUTPUT_MODULE ";
        std::string reply;
        if (command.starts_with("SET SELF CLIENT_NAME ")) {
            reply = "208 OK CLIENT NAME SET\r\n";
        } else if (command == "LIST OUTPUT_MODULES") {
            for (const auto& module : modules)
                reply += "250-" + module.first + "\r\n";
            reply += "250 OK MODULE LIST SENT\r\n";
        } else if (command.starts_with(setModule)) {
            *current = command.substr(setModule.size());
            reply = "216 OK OUTPUT MODULE SET\r\n";
        } else if (command == "LIST SYNTHESIS_VOICES") {
            for (const auto& [name, voices] : modules)
                if (name == *current)
                    for (const std::string& voice : voices)
                        reply += "249-" + voice + "\r\n";
            reply += "249 OK VOICE LIST SENT\r\n";
        } else if (command == "QUIT") {
            connection.Send("231 HAPPY HACKING\r\n");
            return false;
        } else {
            reply = "300 ERR UNKNOWN COMMAND\r\n";
        }
        return connection.Send(reply);
    };
}

// The answers of a working speech-dispatcher with `modules` that speaks too: the lines after
// SPEAK up to "." are its text, each line received as a command of its own.
inline SsipAnswer SpeakingService(ModuleVoices modules)
{
    auto listing = WorkingService(std::move(modules));
    auto receivingText = std::make_shared<bool>(false);
    return [listing, receivingText](SsipConnection& connection, const std::string& command) {
        if (*receivingText) {
            *receivingText = command != ".";
            return *receivingText || connection.Send("225-1\r\n225 OK MESSAGE QUEUED\r\n");
        }
        if (command == "SPEAK") {
            *receivingText = true;
            return connection.Send("230 OK RECEIVING DATA\r\n");
        }
        if (command.starts_with("SET SELF SYNTHESIS_VOICE "))
            return connection.Send("209 OK VOICE SET\r\n");
        if (command == "CANCEL self")
            return connection.Send("210 OK CANCELED\r\n");
        return listing(connection, command);
    };
}

// An answer of `bytes` to every command.
inline SsipAnswer Sending(std::string bytes)
{
    return [bytes](SsipConnection& connection, const std::string&) { return connection.Send(bytes); };
}

// The answers of `service`, but `misbehaviour` for the first command that starts with `command`.
inline SsipAnswer MisbehavingAt(std::string command, SsipAnswer misbehaviour,
                                SsipAnswer service = WorkingService({{"espeak-ng", {"Russian\tru\tnone"}}}))
{
    return [=](SsipConnection& connection, const std::string& line) {
        return line.starts_with(command) ? misbehaviour(connection, line)
                                         : service(connection, line);
    };
}

// A speech-dispatcher that the script plays on a private socket, one client at a time, on a
// thread of its own, until it is destroyed.
class ScriptedSsipService {
public:
    explicit ScriptedSsipService(SsipAnswer answer) : answer_(std::move(answer))
    {
        char pattern[] = "/tmp/sermora-ssip-XXXXXX";
        if (mkdtemp(pattern) == nullptr || pipe(stop_) != 0)
            return;
        folder_ = pattern;
        socket_ = (folder_ / "speechd.sock").string();
        listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socket_.c_str(), sizeof address.sun_path - 1);
        if (bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
            || listen(listener_, 8) != 0)
            return;
        thread_ = std::thread([this] { Serve(); });
    }

    ~ScriptedSsipService()
    {
        if (stop_[1] >= 0)
            (void)write(stop_[1], "x", 1);
        if (thread_.joinable())
            thread_.join();
        for (const int fd : {listener_, stop_[0], stop_[1]})
            if (fd >= 0)
                close(fd);
        if (!folder_.empty())
            std::filesystem::remove_all(folder_);
    }

    ScriptedSsipService(const ScriptedSsipService&) = delete;
    ScriptedSsipService& operator=(const ScriptedSsipService&) = delete;

    // The value of SPEECHD_ADDRESS that leads here.
    std::string Address() const { return "unix_socket:" + socket_; }

    // The commands received so far, in order.
    std::vector<std::string> Commands() const
    {
        const std::lock_guard lock(mutex_);
        return commands_;
    }

private:
    void Serve()
    {
        for (;;) {
            pollfd ready[2] = {{listener_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            if (poll(ready, 2, -1) <= 0 || ready[1].revents != 0)
                return;
            const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            SsipConnection connection(client, stop_[0]);
            while (const std::optional<std::string> command = connection.ReadCommand()) {
                {
                    const std::lock_guard lock(mutex_);
                    commands_.push_back(*command);
                }
                if (!answer_(connection, *command))
                    break;
            }
            close(client);
        }
    }

    SsipAnswer answer_;
    std::filesystem::path folder_;
    std::string socket_;
    int listener_ = -1;
    int stop_[2] = {-1, -1};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::string> commands_;
};

} // namespace sermora::test
