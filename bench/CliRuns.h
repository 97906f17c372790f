#pragma once

// Whole runs of sermora-cli and of other programs, each a process of its own, as a user starts
// them, on inputs made once in a folder of their own.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace sermora::bench {

// The folder of the inputs and outputs, removed at the end when it was made here.
class BenchFolder {
public:
    BenchFolder()
    {
        if (const char* given = std::getenv("SERMORA_BENCH_DIR")) {
            path_ = given;
            return;
        }
        char name[] = "/tmp/sermora-large-bench-XXXXXX";
        if (mkdtemp(name) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        path_ = name;
        owned_ = true;
    }
    ~BenchFolder()
    {
        std::error_code ignored;
        if (owned_)
            std::filesystem::remove_all(path_, ignored);
    }

    const std::string& Path() const { return path_; }

private:
    std::string path_;
    bool owned_ = false;
};

inline const BenchFolder& Folder()
{
    static const BenchFolder folder;
    return folder;
}

// One kind of large input, made at a size the benchmark's argument gives.
struct InputKind {
    const char* name;
    // The text for an argument of `n` (bytes for a line or a novel, lines for empty lines).
    std::function<std::string(std::int64_t n)> make;
    // The options sermora-cli runs with besides the voices and the files.
    std::vector<std::string> options{};
};

// The input file of `kind` at `n`, made once, in a process of its own so that this one never
// holds the text and its peak memory stays that of the runs alone.
inline std::string InputFile(const InputKind& kind, std::int64_t n)
{
    static std::map<std::string, bool> made;
    const std::string path = Folder().Path() + "/" + kind.name + "-" + std::to_string(n) + ".txt";
    if (made[path])
        return path;
    const pid_t child = fork();
    if (child == 0) {
        const std::string text = kind.make(n);
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        bool written = fd >= 0;
        for (std::size_t done = 0; written && done < text.size();) {
            const ssize_t got = write(fd, text.data() + done, text.size() - done);
            written = got > 0;
            done += written ? static_cast<std::size_t>(got) : 0;
        }
        _exit(written && close(fd) == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("cannot write " + path);
    made[path] = true;
    return path;
}

// What a run of a program cost: its time, the processor time of it and of the processes it
// started, and its own peak resident size.
struct ProgramRun {
    double seconds;
    double cpuSeconds;
    long peakKb;
};

inline double CpuSecondsOfChildren()
{
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    return double(children.ru_utime.tv_sec + children.ru_stime.tv_sec)
           + double(children.ru_utime.tv_usec + children.ru_stime.tv_usec) / 1e6;
}

// Runs `args` (the program first, found as a shell finds it) with standard output to `output`,
// standard error to /dev/null and standard input from `stdinFd` where that is given; the run is
// to end with exit status `expectedStatus`.
inline ProgramRun RunProgram(const std::vector<std::string>& args, int expectedStatus = 0, int stdinFd = -1,
                             const std::string& output = "/dev/null")
{
    std::vector<std::string> copies = args;
    std::vector<char*> argv;
    for (std::string& arg : copies)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    // Every waited-for process adds to RUSAGE_CHILDREN, the run's workers with it.
    const double cpuBefore = CpuSecondsOfChildren();
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        if (!std::freopen(output.c_str(), "w", stdout) || !std::freopen("/dev/null", "w", stderr))
            _exit(127);
        if (stdinFd >= 0 && dup2(stdinFd, STDIN_FILENO) < 0)
            _exit(127);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != expectedStatus)
        throw std::runtime_error(args[0] + " did not end as it should on " + args.back());
    return {elapsed.count(), CpuSecondsOfChildren() - cpuBefore, usage.ru_maxrss};
}

// The file sermora-cli writes its output to.
inline std::string CliOutput()
{
    return Folder().Path() + "/out.txt";
}

// Runs sermora-cli on `input` with `options`, with voice names of the length real ones have, or
// only to tell its version when not `work`.
inline ProgramRun RunCli(const std::string& input, const std::vector<std::string>& options, bool work = true,
                         int stdinFd = -1, int expectedStatus = 0)
{
    std::vector<std::string> args{SERMORA_CLI};
    if (work) {
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), {"-a", "Microsoft Irina", "-s", "Microsoft Pavel", "-o", CliOutput(), input});
    } else {
        args.emplace_back("--version");
    }
    return RunProgram(args, expectedStatus, stdinFd);
}

} // namespace sermora::bench
