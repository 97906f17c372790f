// The voice catalogue against the real speech-dispatcher with its espeak-ng module. The test runs
// a service of its own on a private socket, so it neither meets nor leaves behind a shared one,
// and fails when that service cannot be reached.

#include "ScriptedSpeech.h"

#include "voices/SpeechError.h"
#include "voices/TSpVoice.h"
#include "voices/VoiceCatalogue.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <signal.h>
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
#include <iterator>
#include <optional>
#include <string>
#include <thread>

namespace sermora::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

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
        Stop();
        if (!folder_.empty())
            fs::remove_all(folder_);
    }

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
        pid_ = fork();
        if (pid_ == 0) {
            setenv("XDG_RUNTIME_DIR", (folder_ / "run").c_str(), 1);
            setenv("XDG_CACHE_HOME", (folder_ / "cache").c_str(), 1);
            setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
            const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
            // -s: stays in the foreground as this child; -t: ends by itself a while after its
            // last client should this test die without ending it.
            execlp("speech-dispatcher", "speech-dispatcher", "-s", "-t", "60", "-c", "unix_socket",
                   "-S", socket_.c_str(), "-P", pidFile.c_str(), "-L", logFolder.c_str(),
                   static_cast<char*>(nullptr));
            dprintf(STDERR_FILENO, "cannot run speech-dispatcher: %s\n", std::strerror(errno));
            _exit(127);
        }
        if (pid_ < 0) {
            problem_ = "cannot fork";
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!Accepts(socket_)) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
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
        if (pid_ <= 0)
            return;
        kill(pid_, SIGTERM);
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
    pid_t pid_ = -1;
};

class SpeechDispatcherTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { service_ = new PrivateSpeechDispatcher; }
    static void TearDownTestSuite()
    {
        delete service_;
        service_ = nullptr;
    }

    void SetUp() override { ASSERT_EQ(service_->Problem(), ""); }

    // Where TSpVoice looks, and no other service started in its place should this one fail.
    ScopedEnv address_{"SPEECHD_ADDRESS", "unix_socket:" + service_->Socket()};
    ScopedEnv command_{"SPEECHD_CMD", "/bin/false"};

    static PrivateSpeechDispatcher* service_;
};

PrivateSpeechDispatcher* SpeechDispatcherTest::service_ = nullptr;

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

TEST_F(SpeechDispatcherTest, ListsRussianVoicesWithTheirVariantsFirst)
{
    TSpVoice voice;
    const std::vector<std::string> names = InstalledVoiceNames(voice);

    std::size_t russian = 0;
    while (russian < names.size() && StartsWith(names[russian], "Russian"))
        ++russian;
    ASSERT_GT(russian, 1u);
    EXPECT_EQ(names[0], "Russian");
    EXPECT_TRUE(StartsWith(names[1], "Russian+")) << names[1];

    // Then one base voice of each other language: espeak-ng names its variants "<base>+<variant>".
    ASSERT_GT(names.size(), russian + 50);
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

    FillVoiceLists(voice, author, speech);

    ASSERT_GT(author.Count(), 0);
    EXPECT_EQ(author.Texts(), speech.Texts());
    EXPECT_EQ(author.items[0].text, "Russian");
    EXPECT_EQ(author.itemIndex, 0);
    EXPECT_EQ(speech.itemIndex, 0);
}

TEST(SpeechDispatcherConnection, FailureGivesTheServiceTextAndTheAddressOnOneLine)
{
    char pattern[] = "/tmp/sermora-nospeechd-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string socketPath = std::string(pattern) + "/speechd.sock";
    const ScopedEnv address("SPEECHD_ADDRESS", "unix_socket:" + socketPath);
    const ScopedEnv command("SPEECHD_CMD", std::string(pattern) + "/no-speech-dispatcher");

    TSpVoice voice;
    try {
        voice.SetEventInterests(SVEAllEvents);
        FAIL() << "connected to nothing";
    } catch (const ESpeechError& e) {
        const std::string message = e.what();
        EXPECT_TRUE(StartsWith(message, "Error: Can't connect to unix socket " + socketPath))
            << message;
        EXPECT_NE(message.find("Autospawn failed"), std::string::npos) << message;
        const std::string classId = ", ClassID: unix_socket:" + socketPath;
        EXPECT_EQ(message.substr(message.size() - classId.size()), classId) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
    fs::remove_all(pattern);
}

} // namespace
} // namespace sermora::test
