// Reading and writing a 100 MB Russian text, against a plain copy through user space (what
// `dd bs=4M` does), and the peak memory of reading and writing it once.

#include "RussianText.h"

#include "document/TStringList.h"
#include "document/TextFile.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace sermora {
namespace {

constexpr std::size_t kTextBytes = 100 * 1000 * 1000;

// The folder the benchmark files go to: $SERMORA_BENCH_DIR, or a fresh folder under /tmp.
class BenchFolder {
public:
    BenchFolder()
    {
        if (const char* given = std::getenv("SERMORA_BENCH_DIR")) {
            path_ = given;
        } else {
            char name[] = "/tmp/sermora-bench-XXXXXX";
            if (mkdtemp(name) == nullptr)
                throw std::runtime_error("mkdtemp failed");
            path_ = name;
            owned_ = true;
        }
        // Made in a child process, so that the benchmark process never holds the text itself
        // and the peak memory measured below is that of reading and writing alone.
        const pid_t child = fork();
        if (child == 0) {
            const std::string text = bench::RussianText().Generate(kTextBytes);
            const int fd = open(Input().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const bool written = fd >= 0 && write(fd, text.data(), text.size())
                                                == static_cast<ssize_t>(text.size());
            _exit(written && close(fd) == 0 ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            throw std::runtime_error("cannot write the benchmark text");
        size_ = std::filesystem::file_size(Input());
    }
    ~BenchFolder()
    {
        std::error_code ignored;
        if (owned_)
            std::filesystem::remove_all(path_, ignored);
        else
            for (const char* name : {"book.txt", "out.txt", "link.txt", "copy.txt", "raw.txt"})
                std::filesystem::remove(path_ + "/" + name, ignored);
    }

    std::string Input() const { return path_ + "/book.txt"; }
    std::string Output(const char* name = "out.txt") const { return path_ + "/" + name; }
    std::size_t Size() const { return size_; }

private:
    std::string path_;
    bool owned_ = false;
    std::size_t size_ = 0;
};

const BenchFolder& Folder()
{
    static const BenchFolder folder;
    return folder;
}

void SetBytes(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Folder().Size()));
}

// Reading and writing once in a process of its own, whose peak resident size the system reports.
void PeakMemoryOfReadAndWrite(benchmark::State& state)
{
    const BenchFolder& folder = Folder();
    long baselineKb = 0;
    long peakKb = 0;
    for (auto _ : state) {
        for (const bool work : {false, true}) {
            const pid_t child = fork();
            if (child == 0) {
                if (work) {
                    TStringList lines;
                    ReadTextLines(lines, folder.Input());
                    WriteTextLines(lines, folder.Output());
                }
                _exit(0);
            }
            int status = 0;
            rusage usage {};
            wait4(child, &status, 0, &usage);
            (work ? peakKb : baselineKb) = usage.ru_maxrss;
        }
    }
    const double inputMb = static_cast<double>(folder.Size()) / 1e6;
    state.counters["input_MB"] = inputMb;
    state.counters["baseline_MB"] = static_cast<double>(baselineKb) * 1024 / 1e6;
    state.counters["peak_MB"] = static_cast<double>(peakKb) * 1024 / 1e6;
    state.counters["peak_over_input"] =
        static_cast<double>(peakKb - baselineKb) * 1024 / 1e6 / inputMb;
}
BENCHMARK(PeakMemoryOfReadAndWrite)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void ReadTextFile(benchmark::State& state)
{
    for (auto _ : state) {
        auto lines = std::make_unique<TStringList>();
        ReadTextLines(*lines, Folder().Input());
        benchmark::DoNotOptimize(lines->Count());
        state.PauseTiming();
        lines.reset();
        state.ResumeTiming();
    }
    SetBytes(state);
}
BENCHMARK(ReadTextFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void WriteTextFile(benchmark::State& state)
{
    TStringList lines;
    ReadTextLines(lines, Folder().Input());
    for (auto _ : state)
        WriteTextLines(lines, Folder().Output());
    SetBytes(state);
}
BENCHMARK(WriteTextFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// A file with another name is written in place: the new content is made whole in a scratch file
// of the cache first, the old one copied there, and then the new one copied over the old.
void WriteHardLinkedTextFile(benchmark::State& state)
{
    TStringList lines;
    ReadTextLines(lines, Folder().Input());
    WriteTextLines(lines, Folder().Output());
    std::error_code ignored;
    std::filesystem::remove(Folder().Output("link.txt"), ignored);
    std::filesystem::create_hard_link(Folder().Output(), Folder().Output("link.txt"));
    for (auto _ : state)
        WriteTextLines(lines, Folder().Output());
    std::filesystem::remove(Folder().Output("link.txt"), ignored);
    SetBytes(state);
}
BENCHMARK(WriteHardLinkedTextFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the save spends in fsync alone: the same bytes written plainly, then synced.
void FsyncOfWrittenFile(benchmark::State& state)
{
    const std::string text = [] {
        std::string bytes(Folder().Size(), '\0');
        const int fd = open(Folder().Input().c_str(), O_RDONLY);
        if (fd < 0 || read(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            throw std::runtime_error("cannot read the benchmark text");
        close(fd);
        return bytes;
    }();
    for (auto _ : state) {
        state.PauseTiming();
        const int fd = open(Folder().Output("raw.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            throw std::runtime_error("cannot write the benchmark text");
        state.ResumeTiming();
        fsync(fd);
        state.PauseTiming();
        close(fd);
        state.ResumeTiming();
    }
    SetBytes(state);
}
BENCHMARK(FsyncOfWrittenFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The yardstick: a copy through one 4 MiB buffer, as `dd if=IN of=OUT bs=4M` makes it.
void CopyThroughUserSpace(benchmark::State& state)
{
    constexpr std::size_t kBlock = 4 * 1024 * 1024;
    const auto buffer = std::make_unique<char[]>(kBlock);
    for (auto _ : state) {
        const int in = open(Folder().Input().c_str(), O_RDONLY);
        const int out =
            open(Folder().Output("copy.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ssize_t got;
        while ((got = read(in, buffer.get(), kBlock)) > 0)
            if (write(out, buffer.get(), static_cast<std::size_t>(got)) != got)
                throw std::runtime_error("copy failed");
        close(in);
        close(out);
    }
    SetBytes(state);
}
BENCHMARK(CopyThroughUserSpace)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace sermora
