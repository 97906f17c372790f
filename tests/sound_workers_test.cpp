// The worker processes that render a book: samples back in the order of the jobs whatever order
// the workers finish in, a free worker given the next job at once, samples past the look-ahead
// that wait their turn, failures and cancellation that leave no worker behind.

#include "CaseName.h"
#include "FileFixtures.h"

#include "audio/SoundError.h"
#include "audio/SoundWorkers.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace sermora {
namespace {

// Renders a document "<value> <count> [<milliseconds>] [fail|crash|after <value>]" as `count`
// samples of `value`, after waiting the milliseconds, or until the document of the other value
// has started (a minute at most); logs "start <value>" to its log file first.
class ScriptedEngine : public SpeechEngine {
public:
    explicit ScriptedEngine(std::string log) : log_(std::move(log)) {}

    int SampleRate() const override { return 1000; }
    void CheckVoice(std::string_view) const override {}

    void Render(std::string_view ssml, const SampleSink& sink) override
    {
        std::istringstream words{std::string(ssml)};
        int value = 0, count = 0, wait = 0, other = 0;
        std::string fault;
        words >> value >> count >> wait >> fault >> other;
        Log("start " + std::to_string(value));
        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
        if (fault == "after")
            WaitForStart(other);
        if (fault == "fail")
            throw ESoundError("the engine broke on " + std::to_string(value));
        if (fault == "crash")
            std::raise(SIGKILL);
        constexpr int kBlock = 4000;
        const std::vector<std::int16_t> block(kBlock, static_cast<std::int16_t>(value));
        for (int done = 0; done < count; done += kBlock)
            sink(std::span(block).first(static_cast<std::size_t>(std::min(kBlock, count - done))));
    }

    // The engine's process waits for the log of another's, so a wait for it is a wait for time.
    void WaitForStart(int value) const
    {
        const std::string line = "start " + std::to_string(value) + "\n";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (test::ReadBytes(log_).find(line) == std::string::npos && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    void Log(const std::string& line) const
    {
        const int fd = open(log_.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0600);
        const std::string entry = line + "\n";
        (void)!write(fd, entry.data(), entry.size());
        close(fd);
    }

private:
    std::string log_;
};

// The values of the samples in the order they came, each run of one value once with its length.
struct SampleRun {
    int value;
    std::size_t count;
    bool operator==(const SampleRun&) const = default;
};

class SoundWorkersTest : public ::testing::Test {
protected:
    std::vector<SampleRun> Render(const std::vector<SoundJob>& jobs, int workers, const RenderControl& control = {})
    {
        std::vector<SampleRun> runs;
        RenderInWorkers(engine_, jobs, workers, [&](std::span<const std::int16_t> samples) {
            for (const std::int16_t sample : samples) {
                if (runs.empty() || runs.back().value != sample) {
                    engine_.Log("hand " + std::to_string(sample));
                    runs.push_back({sample, 0});
                }
                ++runs.back().count;
            }
        }, control);
        return runs;
    }

    // No worker outlives the rendering.
    void TearDown() override
    {
        errno = 0;
        EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
        EXPECT_EQ(errno, ECHILD);
    }

    test::TempFolder folder_;
    ScriptedEngine engine_{folder_ / "log"};
};

SoundJob Job(std::vector<std::string> documents) { return {std::move(documents), std::nullopt, std::nullopt}; }

TEST_F(SoundWorkersTest, SamplesComeInTheOrderOfTheJobs)
{
    // The first job is the slowest: the later ones finish before it and wait.
    const std::vector<SoundJob> jobs = {Job({"1 250 300", "2 1000"}), Job({"3 70 0"}), Job({"4 5000 50"}),
                                        Job({"5 1 0"}), Job({"6 300 0"})};
    for (const int workers : {1, 2, 3}) {
        const std::vector<SampleRun> expected = {{1, 250}, {2, 1000}, {3, 70}, {4, 5000}, {5, 1}, {6, 300}};
        EXPECT_EQ(Render(jobs, workers), expected) << workers << " workers";
    }
}

TEST_F(SoundWorkersTest, AFreeWorkerTakesTheNextJobWhileAnEarlierOneIsLong)
{
    // The first job waits until the fourth has started: the other worker takes the second, third
    // and fourth jobs one after another while the first is still being rendered.
    const std::vector<SoundJob> jobs = {Job({"1 100 0 after 4"}), Job({"2 100"}), Job({"3 100"}), Job({"4 100"})};
    const std::vector<SampleRun> expected = {{1, 100}, {2, 100}, {3, 100}, {4, 100}};
    EXPECT_EQ(Render(jobs, 2), expected);
    const std::string log = test::ReadBytes(folder_ / "log");
    EXPECT_LT(log.find("start 4"), log.find("hand 1")) << log;
}

TEST_F(SoundWorkersTest, SamplesPastTheLookAheadWaitForTheirTurn)
{
    // The later jobs make far more samples than the parent holds for them while the first is
    // rendered: their workers wait, and every sample still comes, in order.
    const std::vector<SoundJob> jobs = {Job({"1 1000 300"}), Job({"2 30000000"}), Job({"3 20000000", "4 1000"}),
                                        Job({"5 10"})};
    const std::vector<SampleRun> expected = {{1, 1000}, {2, 30000000}, {3, 20000000}, {4, 1000}, {5, 10}};
    EXPECT_EQ(Render(jobs, 3), expected);
}

TEST_F(SoundWorkersTest, ProgressCountsEveryDocument)
{
    const std::vector<SoundJob> jobs = {Job({"1 500", "2 250"}), Job({"3 1000"})};
    std::vector<RenderProgress> seen;
    RenderControl control;
    control.progress = [&](const RenderProgress& progress) { seen.push_back(progress); };
    Render(jobs, 2, control);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen.back().doneBytes, seen.back().totalBytes);
    EXPECT_EQ(seen.back().totalBytes, std::string("1 5002 2503 1000").size());
    EXPECT_EQ(seen.back().samples, 1750u);
    EXPECT_EQ(seen.back().sampleRate, 1000);
}

struct FailureCase {
    const char* name;
    std::string document;
    std::string message;
};

class WorkerFailureTest : public SoundWorkersTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(WorkerFailureTest, StopsTheRenderingWithTheWorkersMessage)
{
    const std::vector<SoundJob> jobs = {Job({"1 100"}), Job({GetParam().document}), Job({"3 100 2000"}),
                                        Job({"4 100"})};
    try {
        Render(jobs, 2);
        FAIL() << "no failure";
    } catch (const ESoundError& failure) {
        EXPECT_EQ(std::string(failure.what()), GetParam().message);
    }
}

const FailureCase kFailures[] = {
    {"EngineFails", "2 100 0 fail", "the engine broke on 2"},
    {"WorkerIsKilled", "2 100 0 crash", "A rendering process was killed by signal 9"},
};

INSTANTIATE_TEST_SUITE_P(Faults, WorkerFailureTest, ::testing::ValuesIn(kFailures),
                         sermora::test::CaseName());

TEST_F(SoundWorkersTest, CancellingStopsEveryWorker)
{
    const std::vector<SoundJob> jobs = {Job({"1 100 0"}), Job({"2 100 60000"}), Job({"3 100 60000"})};
    bool started = false;
    const auto begun = std::chrono::steady_clock::now();
    RenderControl control;
    control.progress = [&](const RenderProgress&) { started = true; };
    control.cancelled = [&] { return started; };
    EXPECT_THROW(Render(jobs, 3, control), ESoundCancelled);
    // The workers that sleep are killed once their grace has passed, long before they wake.
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(30));
}

TEST_F(SoundWorkersTest, AJobWithAFileOfItsOwnWritesItThere)
{
    const std::string path = folder_ / "001.flac";
    SoundJob chapter = Job({"7 1500", "8 500"});
    SoundTags tags;
    tags.title = "Глава";
    tags.track = 1;
    chapter.file = JobSoundFile{path, SoundFormat::Flac, tags};
    const std::vector<SampleRun> expected = {{1, 100}, {2, 100}};
    EXPECT_EQ(Render({Job({"1 100"}), chapter, Job({"2 100"})}, 2), expected);
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(info.frames, 2000);
    EXPECT_EQ(info.samplerate, 1000);
    sf_close(file);
}

} // namespace
} // namespace sermora
