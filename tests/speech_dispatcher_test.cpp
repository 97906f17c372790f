// The voice catalogue against speech-dispatcher: the real one with its espeak-ng module, which
// the test runs on a private socket, so that it neither meets nor leaves behind a shared one, and
// scripted ones that misbehave. Every run against a script is bounded by its time limit.

#include "FileFixtures.h"
#include "ScopedEnv.h"
#include "ScriptedSpeech.h"
#include "ScriptedSsipService.h"

#include "voices/SpeechDispatcher.h"
#include "voices/SpeechError.h"
#include "voices/TSpVoice.h"
#include "voices/VoicePreview.h"
#include "voices/VoiceCatalogue.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

namespace sermora::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace std::string_literals;

// Tells whether a Unix socket at `socketPath` accepts a connection, using a new socket that is
// closed again. The path is copied to at most sun_path's size minus one, and the zeroed address
// supplies the terminator. Start uses this to see that the service is listening.
bool Accepts(const std::string& socketPath)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    const bool accepted =
        connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return accepted;
}

// A speech-dispatcher of the test's own, with its runtime, cache and configuration folders in a
// temporary folder: the user's configuration and a running service are out of its way.
class PrivateSpeechDispatcher {
public:
    // If the temporary folder cannot be made, problem_ is set and the service is never started.
    // mkdtemp fills in the XXXXXX of `pattern` with the name of the folder it made.
    PrivateSpeechDispatcher()
    {
        char pattern[] = "/tmp/sermora-speechd-XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            problem_ = "cannot make a temporary folder";
            return;
        }
        folder_ = pattern;
        for (const char* sub : {"run", "cache", "config", "log"})
            fs::create_directory(folder_ / sub);
        socket_ = (folder_ / "speechd.sock").string();
        Start();
    }

    ~PrivateSpeechDispatcher()
    {
        // The child is stopped before its folder is removed. When mkdtemp failed, folder_ is empty
        // and nothing is removed.
        Stop();
        if (!folder_.empty())
            fs::remove_all(folder_);
    }

    // The object owns a child process and a folder. A copy would stop and remove them a second
    // time.
    PrivateSpeechDispatcher(const PrivateSpeechDispatcher&) = delete;
    PrivateSpeechDispatcher& operator=(const PrivateSpeechDispatcher&) = delete;

    // Empty when the service is listening; otherwise why it is not.
    const std::string& Problem() const { return problem_; }
    const std::string& Socket() const { return socket_; }
    const fs::path& Folder() const { return folder_; }

private:
    void Start()
    {
        const std::string output = (folder_ / "log" / "daemon.out").string();
        const std::string pidFile = (folder_ / "speechd.pid").string();
        const std::string logFolder = (folder_ / "log").string();
        // Only the child sets the XDG variables, so the test process's own environment stays as it
        // was.
        pid_ = fork();
        if (pid_ == 0) {
            setenv("XDG_RUNTIME_DIR", (folder_ / "run").c_str(), 1);
            setenv("XDG_CACHE_HOME", (folder_ / "cache").c_str(), 1);
            setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
            // The child's stdout and stderr go to daemon.out, which Start reads back into problem_
            // if the service ends during start-up.
            const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
            // -s: stays in the foreground as this child; -t: ends by itself a while after its
            // last client should this test die without ending it.
            execlp("speech-dispatcher", "speech-dispatcher", "-s", "-t", "60", "-c", "unix_socket",
                   "-S", socket_.c_str(), "-P", pidFile.c_str(), "-L", logFolder.c_str(),
                   static_cast<char*>(nullptr));
            // This runs only when execlp fails. _exit ends the child without running the parent's
            // atexit handlers or flushing its stdio buffers, and 127 is the shell's code for a
            // command that cannot be run.
            dprintf(STDERR_FILENO, "cannot run speech-dispatcher: %s\n", std::strerror(errno));
            _exit(127);
        }
        if (pid_ < 0) {
            problem_ = "cannot fork";
            return;
        }
        // Start polls every 50 ms for up to 20 s. Each round first checks without blocking whether
        // the child has ended; if it has, its status and output become the problem.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!Accepts(socket_)) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                // The child has already been reaped here, so pid_ is reset and Stop will not
                // signal it.
                pid_ = -1;
                std::ifstream said(output);
                const std::string text((std::istreambuf_iterator<char>(said)),
                                       std::istreambuf_iterator<char>());
                problem_ = "speech-dispatcher ended at start-up (exit status "
                    + std::to_string(WEXITSTATUS(status)) + "): " + text;
                return;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                problem_ = "speech-dispatcher does not listen on " + socket_;
                return;
            }
            std::this_thread::sleep_for(50ms);
        }
    }

    void Stop()
    {
        // There is nothing to stop when the fork failed, when the child ended at start-up, or when
        // Stop has already run.
        if (pid_ <= 0)
            return;
        kill(pid_, SIGTERM);
        // SIGTERM gets up to 10 s, checked every 20 ms. After that SIGKILL follows, with a
        // blocking wait so that no zombie is left.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (waitpid(pid_, nullptr, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
                break;
            }
            std::this_thread::sleep_for(20ms);
        }
        pid_ = -1;
    }

    fs::path folder_;
    std::string socket_;
    std::string problem_;
    // -1 means there is no running child to stop.
    pid_t pid_ = -1;
};

class SpeechDispatcherTest : public ::testing::Test {
protected:
    // One service is shared by every test of the suite. It is made before any fixture object,
    // which address_'s initialiser relies on.
    static void SetUpTestSuite() { service_ = new PrivateSpeechDispatcher; }
    static void TearDownTestSuite()
    {
        delete service_;
        service_ = nullptr;
    }

    // Each test stops at once if the shared service did not start, and the reason is shown as the
    // difference.
    void SetUp() override { ASSERT_EQ(service_->Problem(), ""); }

    // Where TSpVoice looks, and no other service started in its place should this one fail.
    ScopedEnv address_{"SPEECHD_ADDRESS", "unix_socket:" + service_->Socket()};
    // Because this command always fails, a failing shared service cannot be replaced by a newly
    // started one.
    ScopedEnv command_{"SPEECHD_CMD", "/bin/false"};

    static PrivateSpeechDispatcher* service_;
};

PrivateSpeechDispatcher* SpeechDispatcherTest::service_ = nullptr;

bool StartsWith(const std::string& text, const std::string& prefix)
{
    // compare clamps to the text's length, so a text shorter than the prefix never matches. For
    // example, "Rus" against "Russian" is false.
    return text.compare(0, prefix.size(), prefix) == 0;
}

TEST_F(SpeechDispatcherTest, ListsRussianVoicesWithTheirVariantsFirst)
{
    TSpVoice voice;
    const std::vector<std::string> names = InstalledVoiceNames(voice);

    // `russian` counts the names at the front of the list that start with "Russian". The checks
    // below need at least two: the base voice, then a variant.
    std::size_t russian = 0;
    while (russian < names.size() && StartsWith(names[russian], "Russian"))
        ++russian;
    ASSERT_GT(russian, 1u);
    EXPECT_EQ(names[0], "Russian");
    EXPECT_TRUE(StartsWith(names[1], "Russian+")) << names[1];

    // Then one base voice of each other language: espeak-ng names its variants "<base>+<variant>".
    ASSERT_GT(names.size(), russian + 50);
    // Every name after the Russian block belongs to another language and is a base voice without
    // '+'.
    for (std::size_t i = russian; i < names.size(); ++i) {
        EXPECT_FALSE(StartsWith(names[i], "Russian")) << names[i];
        EXPECT_EQ(names[i].find('+'), std::string::npos) << names[i];
    }
    EXPECT_NE(std::find(names.begin(), names.end(), "English (Great Britain)"), names.end());
}

TEST_F(SpeechDispatcherTest, FillsBothListsAndSelectsTheFirstVoice)
{
    TSpVoice voice;
    RecordedList author;
    RecordedList speech;

    // Both lists are filled from the same voice list, and each of them selects index 0.
    FillVoiceLists(voice, author, speech);

    ASSERT_GT(author.Count(), 0);
    EXPECT_EQ(author.Texts(), speech.Texts());
    EXPECT_EQ(author.items[0].text, "Russian");
    EXPECT_EQ(author.itemIndex, 0);
    EXPECT_EQ(speech.itemIndex, 0);
}

// The service queues what it is given whether or not there is a sound device to play it on.
TEST_F(SpeechDispatcherTest, QueuesAPreviewInItsVoicesAndCancelsIt)
{
    VoicePreview preview;
    // This maps each voice name to the module that speaks it, and covers both languages of the
    // preview.
    const VoiceModules modules{{"Russian", "espeak-ng"}, {"English (Great Britain)", "espeak-ng"}};

    EXPECT_NO_THROW(preview.Speak({{"Russian", "Он вошёл.\n.Точка"},
                                   {"Russian+Alicia", "— Ты спишь?"},
                                   {"English (Great Britain)", "Hello."}},
                                  modules));
    EXPECT_NO_THROW(preview.Cancel());
}

// Starts speech-dispatcher where TSpVoice looks by default, in a runtime folder of the test's own,
// and ends it again.
TEST(SpeechDispatcherStart, StartsTheServiceAtTheDefaultAddress)
{
    const TempFolder folder;
    for (const char* sub : {"run", "cache", "config"})
        fs::create_directory(folder / sub);
    // Clearing both variables makes TSpVoice use its default address and start the service itself.
    // The XDG folders keep that service's files inside the temporary folder.
    const ScopedEnv address("SPEECHD_ADDRESS", std::nullopt);
    const ScopedEnv command("SPEECHD_CMD", std::nullopt);
    const ScopedEnv runtime("XDG_RUNTIME_DIR", folder / "run");
    const ScopedEnv cache("XDG_CACHE_HOME", folder / "cache");
    const ScopedEnv config("XDG_CONFIG_HOME", folder / "config");
    // The started service leaves its starter; as the subreaper, the test can wait for its end.
    prctl(PR_SET_CHILD_SUBREAPER, 1);

    std::vector<std::string> names;
    {
        TSpVoice voice;
        names = InstalledVoiceNames(voice);
    }

    // The pid file is the one the started service writes under the test's runtime folder.
    std::ifstream pidFile(folder / "run/speech-dispatcher/pid/speech-dispatcher.pid");
    pid_t pid = 0;
    // The service is signalled and waited for only when a positive pid was read and the signal was
    // delivered.
    if (pidFile >> pid && pid > 0 && kill(pid, SIGTERM) == 0)
        waitpid(pid, nullptr, 0);
    // Subreaping is turned off before the asserts, because a failing ASSERT returns from the test
    // at once.
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "Russian");
}

// ---- Failures to connect ----------------------------------------------------------------------

// What a row sets up in its folder: SPEECHD_ADDRESS (none: the default socket in the folder) and
// SPEECHD_CMD, the starter of the service.
struct ConnectCase {
    const char* name;
    // Returning nullopt leaves SPEECHD_ADDRESS unset, so the default socket in the folder is used
    // and the starter runs.
    std::function<std::optional<std::string>(const fs::path&)> address;
    std::function<std::string(const fs::path&)> starter;
    std::chrono::milliseconds timeLimit;
    std::function<std::string(const fs::path&)> message;
};

void PrintTo(const ConnectCase& c, std::ostream* os) { *os << c.name; }

class SpeechDispatcherConnectFailure : public ::testing::TestWithParam<ConnectCase> {};

// This is the address a message names when SPEECHD_ADDRESS is unset and XDG_RUNTIME_DIR is the
// folder.
std::string DefaultSocket(const fs::path& folder)
{
    return "unix_socket:" + (folder / "speech-dispatcher/speechd.sock").string();
}

// A starter that writes where it was run and then waits `command`.
std::string Starter(const fs::path& folder, const std::string& command)
{
    const fs::path script = folder / "starter";
    // The "started" marker lets the test tell whether the starter ran at all. owner_all makes the
    // script executable.
    WriteBytes(script, "#!/bin/sh\ntouch " + (folder / "started").string() + "\n" + command + "\n");
    fs::permissions(script, fs::perms::owner_all);
    return script;
}

TEST_P(SpeechDispatcherConnectFailure, SaysWhyAndWhere)
{
    const ConnectCase& c = GetParam();
    const TempFolder folder;
    const ScopedEnv address("SPEECHD_ADDRESS", c.address(folder.Path()));
    const ScopedEnv command("SPEECHD_CMD", c.starter(folder.Path()));
    // With the runtime folder set to the test folder, the default socket lies inside it and cannot
    // be a real service's socket.
    const ScopedEnv runtime("XDG_RUNTIME_DIR", folder.Path());

    // The connection is made through this function, so each row's time limit applies.
    TSpVoice voice([&] { return ConnectSpeechDispatcher({.timeLimit = c.timeLimit}); });
    try {
        // With no service to reach, this first call on the voice must throw ESpeechError.
        voice.SetEventInterests(SVEAllEvents);
        FAIL() << "connected to nothing";
    } catch (const ESpeechError& e) {
        EXPECT_EQ(e.what(), c.message(folder.Path()));
    }
    // Only at the default address is the service started.
    EXPECT_EQ(fs::exists(folder / "started"), !c.address(folder.Path()).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpeechDispatcherConnectFailure,
    ::testing::Values(
        ConnectCase{"NothingAtTheGivenSocket",
                    [](const fs::path& f) { return "unix_socket:" + (f / "none.sock").string(); },
                    [](const fs::path& f) { return Starter(f, "exit 0"); }, 10s,
                    [](const fs::path& f) {
                        // The given socket does not exist, and the system's error text is part of
                        // the message.
                        return "Cannot connect to speech-dispatcher: No such file or directory, "
                               "ClassID: unix_socket:" + (f / "none.sock").string();
                    }},
        ConnectCase{"NothingAtTheGivenPort",
                    [](const fs::path&) { return "inet_socket:127.0.0.1:1"; },
                    [](const fs::path& f) { return Starter(f, "exit 0"); }, 10s,
                    [](const fs::path&) {
                        return "Cannot connect to speech-dispatcher: Connection refused, "
                               "ClassID: inet_socket:127.0.0.1:1"s;
                    }},
        ConnectCase{"AddressOfAnotherForm", [](const fs::path&) { return "tcp:6560"; },
                    [](const fs::path& f) { return Starter(f, "exit 0"); }, 10s,
                    [](const fs::path&) {
                        // An address of neither accepted form is refused as it stands, before any
                        // connect is tried.
                        return "The speech-dispatcher address \"tcp:6560\" is neither "
                               "unix_socket:PATH nor inet_socket:HOST:PORT"s;
                    }},
        ConnectCase{"StarterFails", [](const fs::path&) { return std::nullopt; },
                    [](const fs::path& f) { return Starter(f, "exit 3"); }, 10s,
                    [](const fs::path& f) {
                        // The starter is run with --spawn, and its exit status 3 appears in the
                        // message together with the default address.
                        return "Cannot start speech-dispatcher: " + (f / "starter").string()
                               + " --spawn ended with exit status 3, ClassID: " + DefaultSocket(f);
                    }},
        ConnectCase{"StarterStartsNothing", [](const fs::path&) { return std::nullopt; },
                    [](const fs::path& f) { return Starter(f, "exit 0"); }, 10s,
                    [](const fs::path& f) {
                        // The starter ran and succeeded, yet nothing listens at the default socket
                        // afterwards.
                        return "Cannot connect to speech-dispatcher: No such file or directory, "
                               "ClassID: " + DefaultSocket(f);
                    }},
        ConnectCase{"StarterHangs", [](const fs::path&) { return std::nullopt; },
                    [](const fs::path& f) { return Starter(f, "exec sleep 60"); }, 300ms,
                    [](const fs::path& f) {
                        // The 300 ms limit ends the wait for the starter, which would otherwise
                        // sleep for 60 s.
                        return "speech-dispatcher did not start within 300 ms, ClassID: "
                               + DefaultSocket(f);
                    }}),
    [](const ::testing::TestParamInfo<ConnectCase>& info) { return info.param.name; });

TEST(SpeechDispatcherStart, ReportsAStarterThatCannotRun)
{
    const TempFolder folder;
    const ScopedEnv address("SPEECHD_ADDRESS", std::nullopt);
    const ScopedEnv command("SPEECHD_CMD", folder / "missing");
    const ScopedEnv runtime("XDG_RUNTIME_DIR", folder.Path());

    TSpVoice voice;
    try {
        voice.SetEventInterests(SVEAllEvents);
        FAIL() << "connected to nothing";
    } catch (const ESpeechError& e) {
        // The starter's path does not exist. The message gives that path, the system's error text,
        // and the default address.
        EXPECT_EQ(e.what(), "Cannot start speech-dispatcher: " + (folder / "missing")
                                + ": No such file or directory, ClassID: "
                                + DefaultSocket(folder.Path()));
    }
}

// ---- Scripted services ------------------------------------------------------------------------

using Names = std::vector<std::string>;

// Answers nothing, until the client goes.
bool Silent(SsipConnection& connection, const std::string&)
{
    // A negative pause waits until the client leaves, so the client hits its time limit.
    connection.Pause(-1ms);
    return false;
}

// Sends a reply one byte every 50 ms, never finishing it.
bool Trickling(SsipConnection& connection, const std::string&)
{
    // The loop ends only when a send or a pause fails, that is, when the client has gone.
    while (connection.Send("2") && connection.Pause(50ms)) {
    }
    return false;
}

// Sends a reply that never ends.
bool Endless(SsipConnection& connection, const std::string&)
{
    // Each line starts with a "250-" continuation and is 1006 bytes long. The 4 MiB reply limit is
    // therefore passed after about 4170 lines.
    const std::string line = "250-" + std::string(1000, 'm') + "\r\n";
    while (connection.Send(line)) {
    }
    return false;
}

// This gives no answer at all.
bool Closing(SsipConnection&, const std::string&) { return false; }

// The answers of `service`, each after 100 ms.
SsipAnswer Slow(SsipAnswer service)
{
    // Each answer waits 100 ms before it is given. When the pause fails, the wrapped service is
    // not called.
    return [service](SsipConnection& connection, const std::string& command) {
        return connection.Pause(100ms) && service(connection, command);
    };
}

ModuleVoices ManyModules(int modules, int voicesEach)
{
    // `modules` times `voicesEach` voice lines. ManyModules(101, 1000) gives 101000, just over the
    // 100000 the client accepts.
    ModuleVoices many;
    for (int m = 0; m < modules; ++m)
        many.emplace_back("m" + std::to_string(m),
                          std::vector<std::string>(static_cast<std::size_t>(voicesEach), "Russian\tru\tnone"));
    return many;
}

// A row: how the service answers, the time limit of the connection, and either the names listed
// or the message of the failure.
struct ServiceCase {
    const char* name;
    SsipAnswer answer;
    std::chrono::milliseconds timeLimit;
    Names names;
    // An empty message means the row expects the listing to succeed with `names`.
    std::string message{}; // empty: the listing succeeds
};

void PrintTo(const ServiceCase& c, std::ostream* os) { *os << c.name; }

class ScriptedSpeechDispatcher : public ::testing::TestWithParam<ServiceCase> {};

TEST_P(ScriptedSpeechDispatcher, ListsOrFailsWithAClearMessage)
{
    const ServiceCase& c = GetParam();
    const ScriptedSsipService service(c.answer);
    const ScopedEnv address("SPEECHD_ADDRESS", service.Address());

    TSpVoice voice([&] { return ConnectSpeechDispatcher({.timeLimit = c.timeLimit}); });
    try {
        // When a row expects a failure but the listing succeeds, the second EXPECT reports it.
        // When the listing throws, only the message is compared.
        EXPECT_EQ(InstalledVoiceNames(voice), c.names);
        EXPECT_EQ(c.message, "") << "listed instead of failing";
    } catch (const ESpeechError& e) {
        EXPECT_EQ(e.what(), c.message);
    }
}

// Each voice line holds a name, a language and a variant, separated by tabs. The Working row
// expects espeak-ng's Russian voices first, then English, then festival's voice.
const ModuleVoices kTwoModules{
    {"espeak-ng", {"English\ten\tnone", "Russian\tru\tnone", "Russian+Alicia\tru\tAlicia"}},
    {"festival", {"msu_ru_nsh_clunits\tru\tnone"}}};

// In names, control characters (ESC, BEL, the C1 byte, NUL, DEL) become U+FFFD, while the no-break
// space is kept. In SlowOverTheWholeListing each of the six replies takes 100 ms, so the 600 ms in
// all passes the 300 ms limit. A long garbage line is cut to 200 characters and an ellipsis.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptedSpeechDispatcher,
    ::testing::Values(
        ServiceCase{"Working", WorkingService(kTwoModules), 10s,
                    {"Russian", "Russian+Alicia", "English", "msu_ru_nsh_clunits"}},
        ServiceCase{"NoModule", WorkingService({}), 10s, {}},
        ServiceCase{"NoVoice", WorkingService({{"espeak-ng", {}}}), 10s, {}},
        // Whatever the service names a voice, it shows as one line of text.
        ServiceCase{"ControlCharactersInNames",
                    WorkingService({{"m",
                                     {"Title\x1B]0;owned\x07\tru\tnone", "Csi\xC2\x9B" "31m\tru\tx",
                                      "Nul"s + '\0' + "Del\x7F\tru\ty", "\xD0\x90\xC2\xA0\tru\tz"}}}),
                    10s,
                    {"Title\uFFFD]0;owned\uFFFD", "Csi\uFFFD31m", "Nul\uFFFDDel\uFFFD", "А\u00A0"}},
        ServiceCase{"ModuleNameWithASpace", WorkingService({{"espeak ng", {}}}), 10s, {},
                    "Unexpected reply from speech-dispatcher: espeak ng"},
        ServiceCase{"EndlessReply", MisbehavingAt("LIST OUTPUT_MODULES", Endless), 10s, {},
                    "speech-dispatcher sent a reply longer than 4 MiB"},
        ServiceCase{"EndlessListing", WorkingService(ManyModules(101, 1000)), 10s, {},
                    "speech-dispatcher lists more than 100000 voices or 16 MiB of them"},
        ServiceCase{"SilentAfterConnecting", Silent, 300ms, {},
                    "speech-dispatcher did not answer within 300 ms"},
        ServiceCase{"OneByteEvery50Ms", MisbehavingAt("LIST SYNTHESIS_VOICES", Trickling), 300ms,
                    {}, "speech-dispatcher did not answer within 300 ms"},
        // Each reply in time, but not the listing as a whole.
        ServiceCase{"SlowOverTheWholeListing", Slow(WorkingService(kTwoModules)), 300ms, {},
                    "speech-dispatcher did not answer within 300 ms"},
        // A message shows the controls of the reply and its bytes that are no UTF-8 escaped.
        ServiceCase{"Garbage", Sending("\x1B[2J\x07<html>\xC2\x9Bgarbage\xFF\xD0\r\n"), 10s, {},
                    "Unexpected reply from speech-dispatcher: \\x1B[2J\\x07<html>\\xC2\\x9Bgarbage\\xFF\\xD0"},
        ServiceCase{"LongGarbageLine", Sending(std::string(5000, 'x') + "\r\n"), 10s, {},
                    "Unexpected reply from speech-dispatcher: " + std::string(200, 'x') + "…"},
        ServiceCase{"ErrorReply",
                    MisbehavingAt("SET SELF OUTPUT_MODULE", Sending("440 ERR NO SUCH MODULE\r\n")),
                    10s, {}, "speech-dispatcher reports an error: 440 ERR NO SUCH MODULE"},
        ServiceCase{"ClosedAfterConnecting", Closing, 10s, {},
                    "speech-dispatcher closed the connection"},
        ServiceCase{"ClosedWithinTheVoiceList",
                    MisbehavingAt("LIST SYNTHESIS_VOICES",
                                  [](SsipConnection& connection, const std::string&) {
                                      // Only one continuation line of the voice list is sent,
                                      // never its final line, and the connection is then closed.
                                      connection.Send("249-Russian\tru\tnone\r\n");
                                      return false;
                                  }),
                    10s, {}, "speech-dispatcher closed the connection"}),
    [](const ::testing::TestParamInfo<ServiceCase>& info) { return info.param.name; });

TEST(ScriptedSpeechDispatcherProtocol, NamesItselfListsEachModuleAndQuits)
{
    ScriptedSsipService service(WorkingService(kTwoModules));
    const ScopedEnv address("SPEECHD_ADDRESS", service.Address());
    {
        TSpVoice voice;
        InstalledVoiceNames(voice);
    }
    // QUIT goes out without a wait for its answer: the service may read it a moment later.
    for (int i = 0; i < 500 && service.Commands().size() < 7; ++i)
        std::this_thread::sleep_for(10ms);

    const Names commands = service.Commands();
    // There are seven commands: the client name, the module list, a set and a list for each of the
    // two modules, and QUIT.
    ASSERT_EQ(commands.size(), 7u);
    EXPECT_TRUE(commands[0].starts_with("SET SELF CLIENT_NAME \"")) << commands[0];
    // The client name is sent quoted and ends in ":sermora:main"; the part before that is not
    // checked.
    EXPECT_TRUE(commands[0].ends_with(":sermora:main\"")) << commands[0];
    EXPECT_EQ(Names(commands.begin() + 1, commands.end()),
              (Names{"LIST OUTPUT_MODULES", "SET SELF OUTPUT_MODULE espeak-ng",
                     "LIST SYNTHESIS_VOICES", "SET SELF OUTPUT_MODULE festival",
                     "LIST SYNTHESIS_VOICES", "QUIT"}));
}

} // namespace
} // namespace sermora::test
