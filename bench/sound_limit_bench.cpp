// sermora-cli rendering a real novel to sound beside the limit of the same work: one espeak-ng
// process over the book's SSML (`espeak-ng -m -f book.ssml --stdout`), and GNU parallel running
// espeak-ng over the SSML of each chapter. Every run is a process of its own on the processors
// the benchmark is given, so pin it to the cores to measure on:
//
//   taskset -c 0,1 build/bench/sound_limit_bench --benchmark_filter='/2/'
//   taskset -c 0-3 build/bench/sound_limit_bench --benchmark_filter='OneFile/wav/4/'
//
// Each run reports its wall time over the single espeak-ng process ("x_espeak"), its processor
// time over that process's ("cpu_x_espeak"), its peak resident memory ("peak_MiB", the parent's
// alone for sermora-cli) and, for a split render into WAV files, its time over parallel's
// ("x_parallel"), whose espeak-ng writes its WAV to /dev/null. The
// book is SERMORA_SOUND_BOOK, or «Капитанская дочка» of the shared books, read as UTF-8 in book
// mode; a file of its chapters begins at each line that opens with "ГЛАВА ". SERMORA_BENCH_CLI
// names another sermora-cli to measure, such as an earlier build's.

#include "CliRuns.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace sermora {
namespace {

const std::vector<std::string> kVoices = {"--encoding", "utf-8", "--mode", "book", "-a", "ru", "-s", "ru+f5"};

std::string BookPath()
{
    if (const char* given = std::getenv("SERMORA_SOUND_BOOK"))
        return given;
    return std::string(SERMORA_BOOKS) + "/pushkin_kapitanskaya_dochka.txt";
}

// A run's wall time and processor time (its own and its children's), and its peak memory.
struct Cost {
    double seconds = 0;
    double cpuSeconds = 0;
    double peakMiB = 0;
};

Cost Run(const std::vector<std::string>& args, const std::string& output = "/dev/null")
{
    std::vector<std::string> copies = args;
    std::vector<char*> argv;
    for (std::string& arg : copies)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        if (!std::freopen(output.c_str(), "w", stdout) || !std::freopen("/dev/null", "w", stderr))
            _exit(127);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(args[0] + " failed");
    // wait4 counts the child alone; its own children, the workers, are in RUSAGE_CHILDREN.
    rusage all{};
    getrusage(RUSAGE_CHILDREN, &all);
    static double counted = 0;
    const double cpu = double(all.ru_utime.tv_sec + all.ru_stime.tv_sec)
                       + double(all.ru_utime.tv_usec + all.ru_stime.tv_usec) / 1e6;
    const double own = cpu - counted;
    counted = cpu;
    return {elapsed.count(), own, double(usage.ru_maxrss) / 1024};
}

std::string Path(const std::string& name) { return bench::Folder().Path() + "/" + name; }

std::vector<std::string> Cli(std::vector<std::string> options, const std::string& output, const std::string& input)
{
    const char* other = std::getenv("SERMORA_BENCH_CLI");
    std::vector<std::string> args{other != nullptr ? other : SERMORA_CLI};
    args.insert(args.end(), kVoices.begin(), kVoices.end());
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {"-o", output, input});
    return args;
}

// The book's chapter texts and the SSML of each and of the whole, made once.
struct BookFiles {
    std::string book;
    std::string ssml;
    std::vector<std::string> chapterSsml;
};

const BookFiles& Files()
{
    static const BookFiles files = [] {
        BookFiles made;
        made.book = BookPath();
        made.ssml = Path("book.ssml");
        Run(Cli({"--format", "ssml"}, made.ssml, made.book));
        std::ifstream in(made.book);
        std::ofstream chapter;
        for (std::string line; std::getline(in, line);) {
            if (!chapter.is_open() || line.starts_with("ГЛАВА ")) {
                chapter.close();
                made.chapterSsml.push_back(Path("chapter" + std::to_string(made.chapterSsml.size() + 1) + ".txt"));
                chapter.open(made.chapterSsml.back());
            }
            chapter << line << '\n';
        }
        chapter.close();
        for (std::string& text : made.chapterSsml) {
            const std::string ssml = text.substr(0, text.size() - 4) + ".ssml";
            Run(Cli({"--format", "ssml"}, ssml, text));
            text = ssml;
        }
        return made;
    }();
    return files;
}

// One espeak-ng process over the whole book: what every other run is measured against.
const Cost& Espeak()
{
    static const Cost cost = Run({"espeak-ng", "-m", "-f", Files().ssml, "--stdout"});
    return cost;
}

const Cost& Parallel(int jobs)
{
    static std::map<int, Cost> costs;
    if (!costs.contains(jobs)) {
        std::vector<std::string> args{"parallel", "-j", std::to_string(jobs), "espeak-ng -m -f {} --stdout > /dev/null",
                                      ":::"};
        args.insert(args.end(), Files().chapterSsml.begin(), Files().chapterSsml.end());
        costs[jobs] = Run(args);
    }
    return costs.at(jobs);
}

void Report(benchmark::State& state, const Cost& cost)
{
    state.SetIterationTime(cost.seconds);
    state.counters["x_espeak"] = cost.seconds / Espeak().seconds;
    state.counters["cpu_x_espeak"] = cost.cpuSeconds / Espeak().cpuSeconds;
    state.counters["peak_MiB"] = cost.peakMiB;
}

void BM_Espeak(benchmark::State& state)
{
    for (auto _ : state)
        Report(state, Espeak());
}

void BM_OneFile(benchmark::State& state, const char* format)
{
    const std::string workers = std::to_string(state.range(0));
    for (auto _ : state)
        Report(state, Run(Cli({"--format", format, "-j", workers}, Path(std::string("book.") + format), Files().book)));
}

void BM_Split(benchmark::State& state)
{
    const int workers = static_cast<int>(state.range(0));
    Cost cost;
    for (auto _ : state) {
        std::filesystem::remove_all(Path("chapters"));
        cost = Run(Cli({"--format", "wav", "--split", "chapters", "--no-resume", "-j", std::to_string(workers)},
                       Path("chapters"), Files().book));
        Report(state, cost);
    }
    state.counters["x_parallel"] = cost.seconds / Parallel(workers).seconds;
}

void BM_Parallel(benchmark::State& state)
{
    for (auto _ : state)
        Report(state, Parallel(static_cast<int>(state.range(0))));
}

BENCHMARK(BM_Espeak)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_OneFile, wav, "wav")->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_OneFile, ogg, "ogg")->Arg(2)->Arg(4)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_OneFile, m4b, "m4b")->Arg(2)->Arg(4)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_Parallel)->Arg(2)->Arg(4)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_Split)->Arg(2)->Arg(4)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

} // namespace
} // namespace sermora
