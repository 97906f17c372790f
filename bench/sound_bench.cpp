// Speed of rendering a generated Russian novel to sound with the installed espeak-ng: FLAC, Ogg
// Vorbis and M4B (AAC, one encoder over the whole book, with its chapter marks) into one file,
// and Ogg Vorbis split by chapters, on one and on two worker processes. Each run reports its real-time factor, seconds of sound per second of wall time
// ("x_real_time"). The novel is a slice of 300 KB, with a chapter heading every 30 KB.
//
// BM_WorkerMemory renders the novel into one Ogg Vorbis file on 1, 8 and 1000 workers asked for,
// as many as run ("workers"), and reports the peaks of their private memory: the most one worker
// held of its own ("worker_MiB"), the parent's own, with the samples it holds for later
// documents ("parent_MiB"), and all of theirs together for each worker ("per_worker_MiB"), which
// kWorkerMemory must cover.

#include "FileFixtures.h"
#include "RussianText.h"

#include "audio/EspeakEngine.h"
#include "audio/SoundBook.h"
#include "audio/WorkerCount.h"
#include "document/CodePage.h"
#include "document/DecodedText.h"

#include <benchmark/benchmark.h>

#include <sys/types.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace sermora {
namespace {

constexpr std::size_t kNovelBytes = 300 * 1000;
constexpr std::size_t kChapterBytes = 30 * 1000;

// The novel's lines, a heading "Глава N" before every 30 KB of them.
DecodedText Novel()
{
    const std::string text = bench::RussianText().Generate(kNovelBytes);
    DecodedText novel;
    std::size_t sinceHeading = kChapterBytes;
    int chapter = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        if (sinceHeading >= kChapterBytes) {
            novel.lines.Add(Utf8ToProgramCodePage("Глава " + std::to_string(++chapter)));
            sinceHeading = 0;
        }
        novel.lines.Add(std::string_view(text).substr(at, end - at));
        sinceHeading += end - at;
        at = end + 2;
    }
    return novel;
}

void RenderNovel(benchmark::State& state, SoundFormat format, bool split)
{
    static const DecodedText novel = Novel();
    const test::TempFolder folder;
    EspeakEngine engine;
    SpeakableOptions speakable;
    speakable.mode = DialogueMode::Book;
    speakable.authorVoice = "ru";
    speakable.speechVoice = "ru+f5";
    const SoundOptions options{format, split, static_cast<int>(state.range(0)), {"Роман", {}, {}, {}}};
    double seconds = 0;
    for (auto _ : state) {
        DecodedText text = novel;
        RenderControl control;
        control.progress = [&](const RenderProgress& progress) {
            seconds = double(progress.samples) / progress.sampleRate;
        };
        SaveSound(std::move(text), speakable, engine, options, folder.Path() + (split ? "/out" : "/novel"), control);
    }
    state.counters["x_real_time"] =
        benchmark::Counter(seconds * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["sound_hours"] = seconds / 3600;
}

// The memory that only the process `pid` maps, in bytes: what it costs beyond what it shares.
std::uint64_t PrivateBytes(const std::string& pid)
{
    std::ifstream rollup("/proc/" + pid + "/smaps_rollup");
    std::uint64_t kibibytes = 0;
    for (std::string line; std::getline(rollup, line);) {
        if (line.starts_with("Private_")) {
            std::istringstream fields(line.substr(line.find(':') + 1));
            std::uint64_t value = 0;
            fields >> value;
            kibibytes += value;
        }
    }
    return kibibytes * 1024;
}

std::vector<std::string> ChildProcesses()
{
    std::vector<std::string> children;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream list(task.path() / "children");
        for (std::string pid; list >> pid;)
            children.push_back(pid);
    }
    return children;
}

// The peaks of private memory while a rendering runs, looked at every few milliseconds.
class MemorySampler {
public:
    MemorySampler()
        : thread_([this] {
              while (!stop_) {
                  Sample();
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              }
          })
    {
    }
    ~MemorySampler() { Stop(); }

    void Stop()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }

    std::uint64_t worker = 0, parent = 0, all = 0;

private:
    void Sample()
    {
        const std::uint64_t own = PrivateBytes("self");
        std::uint64_t sum = own;
        for (const std::string& child : ChildProcesses()) {
            const std::uint64_t bytes = PrivateBytes(child);
            worker = std::max(worker, bytes);
            sum += bytes;
        }
        parent = std::max(parent, own);
        all = std::max(all, sum);
    }

    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

void BM_WorkerMemory(benchmark::State& state)
{
    static const DecodedText novel = Novel();
    const test::TempFolder folder;
    EspeakEngine engine;
    SpeakableOptions speakable;
    speakable.mode = DialogueMode::Book;
    speakable.authorVoice = "ru";
    speakable.speechVoice = "ru+f5";
    const int asked = static_cast<int>(state.range(0));
    const int workers = UsableWorkers(asked, ThisMachine()).count;
    const SoundOptions options{SoundFormat::Ogg, false, asked, {"Роман", {}, {}, {}}};
    for (auto _ : state) {
        DecodedText text = novel;
        MemorySampler sampler;
        SaveSound(std::move(text), speakable, engine, options, folder.Path() + "/novel", {});
        sampler.Stop();
        constexpr double kMiB = 1024 * 1024;
        state.counters["worker_MiB"] = double(sampler.worker) / kMiB;
        state.counters["parent_MiB"] = double(sampler.parent) / kMiB;
        state.counters["per_worker_MiB"] = double(sampler.all) / kMiB / workers;
        state.counters["workers"] = workers;
    }
}

void BM_Flac(benchmark::State& state) { RenderNovel(state, SoundFormat::Flac, false); }
void BM_Ogg(benchmark::State& state) { RenderNovel(state, SoundFormat::Ogg, false); }
void BM_OggByChapters(benchmark::State& state) { RenderNovel(state, SoundFormat::Ogg, true); }
void BM_M4b(benchmark::State& state) { RenderNovel(state, SoundFormat::M4b, false); }

BENCHMARK(BM_Flac)->Arg(1)->Arg(2)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Ogg)->Arg(1)->Arg(2)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_M4b)->Arg(1)->Arg(2)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_OggByChapters)->Arg(1)->Arg(2)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_WorkerMemory)->Arg(1)->Arg(8)->Arg(1000)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace
} // namespace sermora
