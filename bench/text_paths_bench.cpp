// The text paths of sermora-cli at their limit, each beside the yardstick it is held to, in the
// same run: 100 MB of UTF-8 read with --encoding auto, 100 MB of Windows-1251 made SSML and the
// Windows-1251 SAPI run, each against a durable copy of the same file (`dd bs=1M conv=fsync`,
// as the save syncs its output), and a FictionBook of 54 MB in the book mode as SSML against
// `xmllint --stream`, a parse of it alone. Each iteration runs the yardstick, then sermora-cli;
// "ratio" is the time of the one over that of the other, summed over the iterations.
//
// The inputs go to $SERMORA_BENCH_DIR, or a fresh folder under /tmp: about 250 MB with the
// outputs.

#include "CliRuns.h"
#include "FictionBookNovel.h"
#include "RussianText.h"

#include "document/CodePage.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sermora {
namespace {

using bench::Folder;
using bench::InputKind;

constexpr std::int64_t kMegabyte = 1000 * 1000;

// The made-up novel in UTF-8, as many whole lines as `bytes` holds.
std::string Utf8Novel(std::int64_t bytes)
{
    // Its Cyrillic letters take two bytes each in UTF-8.
    std::string text = ProgramCodePageToUtf8(bench::RussianText(3).Generate(static_cast<std::size_t>(bytes) * 6 / 10));
    text.resize(text.rfind("\r\n", static_cast<std::size_t>(bytes)) + 2);
    return text;
}

const InputKind kUtf8Novel{"Utf8Novel", Utf8Novel};
const InputKind kNovel{"Novel", [](std::int64_t bytes) {
                           return bench::RussianText(3).Generate(static_cast<std::size_t>(bytes));
                       }};
const InputKind kFictionBook{"FictionBook", bench::FictionBookNovel};

// What a run is held to.
enum class Yardstick { DurableCopy, XmlStream };

std::vector<std::string> YardstickCommand(Yardstick yardstick, const std::string& input)
{
    if (yardstick == Yardstick::DurableCopy)
        return {"dd", "if=" + input, "of=" + Folder().Path() + "/copy.txt", "bs=1M", "conv=fsync"};
    return {"xmllint", "--stream", "--noout", input};
}

void BesideYardstick(benchmark::State& state, const InputKind& kind, Yardstick yardstick,
                     std::vector<std::string> options)
{
    const std::string input = bench::InputFile(kind, state.range(0));
    double yardstickSeconds = 0;
    double cliSeconds = 0;
    for (auto _ : state) {
        yardstickSeconds += bench::RunProgram(YardstickCommand(yardstick, input)).seconds;
        const double seconds = bench::RunCli(input, options).seconds;
        cliSeconds += seconds;
        state.SetIterationTime(seconds);
    }
    const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(input));
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["input_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["yardstick_s"] = benchmark::Counter(yardstickSeconds, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = cliSeconds / yardstickSeconds;
}

void Register(const char* name, const InputKind& kind, std::int64_t bytes, Yardstick yardstick,
              std::vector<std::string> options)
{
    benchmark::RegisterBenchmark(name, BesideYardstick, kind, yardstick, std::move(options))
        ->Arg(bytes)
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
}

const bool kRegistered = [] {
    Register("Utf8AutoBesideDurableCopy", kUtf8Novel, 100 * kMegabyte, Yardstick::DurableCopy, {"--encoding", "auto"});
    Register("Windows1251SsmlBesideDurableCopy", kNovel, 100 * kMegabyte, Yardstick::DurableCopy, {"--format", "ssml"});
    Register("Windows1251SapiBesideDurableCopy", kNovel, 100 * kMegabyte, Yardstick::DurableCopy, {});
    Register("FictionBookSsmlBesideXmlStream", kFictionBook, 54 * kMegabyte, Yardstick::XmlStream,
             {"--mode", "book", "--format", "ssml"});
    return true;
}();

} // namespace
} // namespace sermora
