// What the voice lists add to the program's start: connecting to speech-dispatcher and filling
// both lists. Cold: no service runs before, so the connection starts one, as at the first start
// in a session. Warm: the service is already running.
//
// The service runs with a private runtime, cache and configuration folder, at the default socket
// inside it, so that the measurement neither uses nor stops the user's own service.

#include "voices/TSpVoice.h"
#include "voices/VoiceCatalogue.h"

#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

class CountingList : public sermora::VoiceList {
public:
    void AddItem(const std::string&, std::shared_ptr<sermora::ISpeechObjectToken> token) override
    {
        tokens_.push_back(std::move(token));
    }
    int Count() const override { return static_cast<int>(tokens_.size()); }
    void SetItemIndex(int) override {}

private:
    std::vector<std::shared_ptr<sermora::ISpeechObjectToken>> tokens_;
};

class PrivateRuntime {
public:
    PrivateRuntime()
    {
        char pattern[] = "/tmp/sermora-bench-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            throw std::runtime_error("cannot make a temporary folder");
        folder_ = pattern;
        for (const char* sub : {"run", "cache", "config"})
            fs::create_directory(folder_ / sub);
        setenv("XDG_RUNTIME_DIR", (folder_ / "run").c_str(), 1);
        setenv("XDG_CACHE_HOME", (folder_ / "cache").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
        unsetenv("SPEECHD_ADDRESS");
        unsetenv("SPEECHD_CMD");
        // The started service leaves its starter and would be nobody's child; as the subreaper,
        // this process gets it and can wait for its end.
        prctl(PR_SET_CHILD_SUBREAPER, 1);
    }

    ~PrivateRuntime()
    {
        StopService();
        fs::remove_all(folder_);
    }

    // Ends the service started in this runtime, if one runs, and waits until it is gone.
    void StopService()
    {
        std::ifstream pidFile(folder_ / "run" / "speech-dispatcher" / "pid"
                              / "speech-dispatcher.pid");
        pid_t pid = 0;
        if (pidFile >> pid && pid > 0 && kill(pid, SIGTERM) == 0)
            waitpid(pid, nullptr, 0);
        while (waitpid(-1, nullptr, WNOHANG) > 0) {
        }
    }

private:
    fs::path folder_;
};

PrivateRuntime& Runtime()
{
    static PrivateRuntime runtime;
    return runtime;
}

double FillSeconds(int& voices)
{
    const auto start = std::chrono::steady_clock::now();
    sermora::TSpVoice voice;
    CountingList author;
    CountingList speech;
    sermora::FillVoiceLists(voice, author, speech);
    const auto end = std::chrono::steady_clock::now();
    voices = author.Count();
    return std::chrono::duration<double>(end - start).count();
}

void BM_FillVoiceListsCold(benchmark::State& state)
{
    int voices = 0;
    for (auto _ : state) {
        Runtime().StopService();
        state.SetIterationTime(FillSeconds(voices));
    }
    state.counters["voices"] = voices;
}

void BM_FillVoiceListsWarm(benchmark::State& state)
{
    int voices = 0;
    FillSeconds(voices); // starts the service
    for (auto _ : state)
        state.SetIterationTime(FillSeconds(voices));
    state.counters["voices"] = voices;
    Runtime().StopService();
}

BENCHMARK(BM_FillVoiceListsCold)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillVoiceListsWarm)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
