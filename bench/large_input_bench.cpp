// Large inputs through sermora-cli: one long line, up to 200 million empty lines (read as
// Windows-1251 and as UTF-8), a novel of up to 1 GB, and a FictionBook novel made speakable in
// the book mode as SSML. The time per byte must stay the same as the input grows (each family
// reports the fitted complexity), and the peak memory of a run is shown against the input's size
// and its number of lines, and beyond the input and the output for each line
// ("beyond_io_per_line_B", at most 8 for empty lines). Books larger than a book may have, a
// sparse file of 2 GiB and 2 GiB through a pipe, fail after no more time and memory than a book
// of the limit takes.
//
// The inputs go to $SERMORA_BENCH_DIR, or a fresh folder under /tmp; the 1 GB novel takes about
// 2.3 GB of disk with its output, the 200 million empty lines 800 MB.

#include "CliRuns.h"
#include "FictionBookNovel.h"
#include "RussianText.h"

#include "document/CodePage.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace sermora {
namespace {

using bench::CliOutput;
using bench::Folder;
using bench::InputFile;
using bench::InputKind;
using bench::RunCli;

constexpr std::int64_t kMegabyte = 1000 * 1000;

// A paragraph as long as a novel: the novel's lines joined by spaces, opening with a dialogue
// dash, so that its dashes after punctuation are marked and tagged all along.
std::string LongLine(std::int64_t bytes)
{
    std::string text = bench::RussianText(2).Generate(static_cast<std::size_t>(bytes));
    std::string line;
    line.reserve(text.size());
    line += "\x97 ";
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\r') {
            line += ' ';
            ++at;
        } else {
            line += text[at];
        }
    }
    return line + "\r\n";
}

const InputKind kLongLine{"LongLine", LongLine};
const InputKind kEmptyLines{"EmptyLines",
                            [](std::int64_t lines) { return std::string(static_cast<std::size_t>(lines), '\n'); }};
// The same read as UTF-8, whose output is collected whole before it is saved.
const InputKind kEmptyLinesUtf8{"EmptyLinesUtf8", kEmptyLines.make, {"--encoding", "utf-8"}};
const InputKind kNovel{"Novel", [](std::int64_t bytes) {
                           return bench::RussianText(3).Generate(static_cast<std::size_t>(bytes));
                       }};

const InputKind kFictionBook{"FictionBookBookModeSsml", bench::FictionBookNovel, {"--mode", "book", "--format", "ssml"}};

// The number of lines of a file whose every line ends in LF or CR LF, as all inputs here do.
std::int64_t LineCount(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::int64_t count = 0;
    std::vector<char> block(1 << 20);
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0)
        count += std::count(block.data(), block.data() + in.gcount(), '\n');
    return count;
}

// Whole runs of sermora-cli, each a process of its own, as a user starts it: the time of each,
// and the peak memory of the last less that of a run that does nothing.
void CliRun(benchmark::State& state, const InputKind& kind)
{
    const std::string input = InputFile(kind, state.range(0));
    const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(input));
    long peakKb = 0;
    for (auto _ : state)
        peakKb = RunCli(input, kind.options).peakKb;
    const long baselineKb = RunCli(input, kind.options, false).peakKb;
    const double inputMb = static_cast<double>(bytes) / 1e6;
    const double peakMb = static_cast<double>(peakKb - baselineKb) * 1024 / 1e6;
    const auto lines = static_cast<double>(LineCount(input));
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetComplexityN(state.range(0));
    state.counters["input_MB"] = inputMb;
    state.counters["lines"] = lines;
    state.counters["output_MB"] =
        static_cast<double>(std::filesystem::file_size(CliOutput())) / 1e6;
    state.counters["peak_MB"] = peakMb;
    state.counters["peak_over_input"] = peakMb / inputMb;
    state.counters["peak_per_line_B"] = peakMb * 1e6 / lines;
    state.counters["beyond_io_per_line_B"] = (peakMb - inputMb - state.counters["output_MB"]) * 1e6 / lines;
}

// A FictionBook of 2 GiB, all but its first bytes a hole, or the same bytes through a pipe that
// sermora-cli reads as its standard input: each is refused as larger than a book may have.
constexpr std::uint64_t kBeyondTheLimit = std::uint64_t{2} << 30;
const std::string kBookHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FictionBook><body><p>";

void CliRefusesABookBeyondTheLimit(benchmark::State& state, bool throughAPipe)
{
    const std::string input = Folder().Path() + "/sparse.fb2";
    {
        std::ofstream(input, std::ios::binary) << kBookHead;
        std::filesystem::resize_file(input, kBeyondTheLimit);
    }
    long peakKb = 0;
    for (auto _ : state) {
        if (!throughAPipe) {
            peakKb = RunCli(input, {}, true, -1, 1).peakKb;
            continue;
        }
        // The pipe is fed by a process of its own, which stops once sermora-cli has stopped
        // reading.
        int ends[2];
        if (pipe(ends) != 0)
            throw std::runtime_error("pipe failed");
        const pid_t feeder = fork();
        if (feeder == 0) {
            close(ends[0]);
            const int fd = open(input.c_str(), O_RDONLY);
            std::vector<char> block(1 << 20);
            for (ssize_t got; (got = read(fd, block.data(), block.size())) > 0;)
                if (write(ends[1], block.data(), static_cast<std::size_t>(got)) != got)
                    break;
            _exit(0);
        }
        close(ends[1]);
        peakKb = RunCli("-", {}, true, ends[0], 1).peakKb;
        close(ends[0]);
        waitpid(feeder, nullptr, 0);
    }
    const long baselineKb = RunCli(input, {}, false).peakKb;
    state.counters["input_MB"] = static_cast<double>(kBeyondTheLimit) / 1e6;
    state.counters["peak_MB"] = static_cast<double>(peakKb - baselineKb) * 1024 / 1e6;
}

BENCHMARK_CAPTURE(CliRefusesABookBeyondTheLimit, SparseFile, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(CliRefusesABookBeyondTheLimit, Pipe, true)->Unit(benchmark::kMillisecond)->UseRealTime();

void Register(const InputKind& kind, std::int64_t smallest, std::int64_t largest)
{
    benchmark::RegisterBenchmark((std::string("CliRun/") + kind.name).c_str(), CliRun, kind)
        ->RangeMultiplier(10)
        ->Range(smallest, largest)
        ->Complexity(benchmark::oN)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

const bool kRegistered = [] {
    Register(kLongLine, 1 * kMegabyte, 100 * kMegabyte);
    Register(kEmptyLines, 100'000, 100'000'000);
    // A text of 200 MB of line breaks alone.
    for (const InputKind* kind : {&kEmptyLines, &kEmptyLinesUtf8})
        benchmark::RegisterBenchmark((std::string("CliRun/") + kind->name).c_str(), CliRun, *kind)
            ->Arg(200'000'000)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    Register(kNovel, 10 * kMegabyte, 1000 * kMegabyte);
    Register(kFictionBook, 5 * kMegabyte, 50 * kMegabyte);
    return true;
}();

} // namespace
} // namespace sermora
