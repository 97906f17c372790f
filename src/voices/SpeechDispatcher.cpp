#include "voices/SpeechDispatcher.h"

#include "document/FileErrors.h"
#include "voices/Deadline.h"
#include "voices/SpeechError.h"
#include "voices/SsipAddress.h"
#include "voices/SsipClient.h"
#include "voices/SsipReply.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace sermora {

namespace {

// Bounds on the listing as a whole, past the bound on each reply: a service could otherwise
// answer a short reply for each of an endless number of modules. The voices of espeak-ng, by far
// the most there are, come to 13 000 and 480 000 bytes.
constexpr std::size_t kMaxListingBytes = 16 * 1024 * 1024;
constexpr std::size_t kMaxListedVoices = 100'000;

// The user's login name, as speech-dispatcher shows its clients; "user" where it has none that
// fits into the client's name.
std::string UserName()
{
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
        return "user";
    const std::string name = entry.pw_name;
    const bool fits = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '_' || c == '-' || c == '.';
    });
    return fits ? name : "user";
}

// Starts `arguments` as a program found in PATH, with its standard streams on /dev/null and the
// usual handling of every signal: what it starts lives on after the program, and the command
// line's standard output may be where its result goes. Returns 0 or the errno of the failure.
int SpawnQuietly(std::vector<std::string> arguments, pid_t& child)
{
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null",
                                         fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    const int failure = posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return failure;
}

// Runs the service's starter (SPEECHD_CMD, or speech-dispatcher) and waits for it to end: it
// ends once the service listens at `address`, or at once when one runs already. Returns why it
// failed, or "" when it did not; raises ESpeechError when it has not ended by `deadline`.
std::string StartSpeechDispatcher(const SsipAddress& address, const Deadline& deadline)
{
    const char* configured = std::getenv("SPEECHD_CMD");
    const std::string command =
        configured != nullptr && *configured != '\0' ? configured : "speech-dispatcher";
    pid_t starter = -1;
    const int failure = SpawnQuietly({command, "--spawn", "--communication-method", "unix_socket",
                                      "--socket-path", address.socketPath},
                                     starter);
    if (failure != 0)
        return command + ": " + SystemErrorText(failure);

    int status = 0;
    for (;;) {
        const pid_t ended = waitpid(starter, &status, WNOHANG);
        if (ended == starter)
            break;
        if (ended < 0 && errno != EINTR)
            return command + ": " + SystemErrorText(errno);
        if (deadline.HasPassed()) {
            kill(starter, SIGKILL);
            waitpid(starter, nullptr, 0);
            throw ESpeechError("speech-dispatcher did not start within " + deadline.TimeLimitText());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(deadline.RemainingMs(), 10)));
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return "";
    return command + " --spawn ended with "
        + (WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                             : "signal " + std::to_string(WTERMSIG(status)));
}

SsipClient ConnectOrStart(const SsipAddress& address, const Deadline& deadline)
{
    try {
        return SsipClient(address, deadline);
    } catch (const ESpeechError&) {
        if (!address.isDefault)
            throw;
    }
    const std::string startFailure = StartSpeechDispatcher(address, deadline);
    try {
        return SsipClient(address, deadline);
    } catch (const ESpeechError&) {
        if (startFailure.empty())
            throw;
        throw ESpeechError("Cannot start speech-dispatcher: " + startFailure);
    }
}

class SpeechDispatcher : public SpeechService {
public:
    // The connection's one deadline covers the listing that follows it as well.
    SpeechDispatcher(SsipClient client, const Deadline& deadline)
        : client_(std::move(client)), deadline_(deadline)
    {
    }

    std::vector<std::string> OutputModules() override
    {
        return client_.Command("LIST OUTPUT_MODULES", deadline_);
    }

    std::vector<SynthesisVoice> SynthesisVoices(const std::string& module) override
    {
        // The name goes into a command line of its own, so it must not end that line early.
        for (const char c : module)
            if (static_cast<unsigned char>(c) <= ' ')
                throw UnexpectedReply(module);
        client_.Command("SET SELF OUTPUT_MODULE " + module, deadline_);
        std::vector<SynthesisVoice> voices =
            ParseSynthesisVoices(client_.Command("LIST SYNTHESIS_VOICES", deadline_));
        listedVoices_ += voices.size();
        if (client_.ReceivedBytes() > kMaxListingBytes || listedVoices_ > kMaxListedVoices)
            throw ESpeechError("speech-dispatcher lists more than "
                               + std::to_string(kMaxListedVoices) + " voices or "
                               + std::to_string(kMaxListingBytes / (1024 * 1024)) + " MiB of them");
        return voices;
    }

private:
    SsipClient client_;
    Deadline deadline_;
    std::size_t listedVoices_ = 0;
};

} // namespace

SsipClient ConnectSsipClient(std::string_view component, const Deadline& deadline)
{
    const SsipAddress address = SpeechDispatcherAddress();
    SsipClient client = [&] {
        try {
            return ConnectOrStart(address, deadline);
        } catch (const ESpeechError& failure) {
            throw ESpeechError(std::string(failure.what()) + ", ClassID: " + address.Text());
        }
    }();
    client.Command("SET SELF CLIENT_NAME \"" + UserName() + ":sermora:" + std::string(component) + "\"",
                   deadline);
    return client;
}

std::unique_ptr<SpeechService> ConnectSpeechDispatcher(const SpeechDispatcherOptions& options)
{
    const Deadline deadline(options.timeLimit);
    return std::make_unique<SpeechDispatcher>(ConnectSsipClient("main", deadline), deadline);
}

} // namespace sermora
