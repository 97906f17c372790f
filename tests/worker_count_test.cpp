// How many rendering processes a run takes: what was asked, cut to the processors and to the free
// memory, and the note that says why.

#include "audio/WorkerCount.h"

#include <gtest/gtest.h>

#include <ostream>

namespace sermora {
namespace {

// Typed as a 64-bit constant so that products such as 64 * 1024 * kMiB are computed in 64 bits
// instead of overflowing int.
constexpr std::uint64_t kMiB = 1024 * 1024;

// asked 0 means one process per processor. machine gives the processor count and the free memory,
// which is nullopt when unknown. note is the expected explanation, empty when nothing was cut.
struct CountCase {
    const char* name;
    int asked;
    MachineRoom machine;
    int count;
    const char* note;
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class UsableWorkersTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(UsableWorkersTest, CutsToTheMachine)
{
    const CountCase& c = GetParam();
    const WorkerCount workers = UsableWorkers(c.asked, c.machine);
    EXPECT_EQ(workers.count, c.count);
    EXPECT_EQ(workers.note, c.note);
}

// Free memory allows floor(free / kWorkerMemory) processes, but never fewer than 1. For example, 5
// × 48 MiB + 1 MiB = 241 MiB gives 5. When processors and memory are both short, the memory note
// is the one given. Asking for 1 never yields a note, and unknown memory cuts nothing.
INSTANTIATE_TEST_SUITE_P(
    Machines, UsableWorkersTest,
    ::testing::Values(
        CountCase{"AsAsked", 3, {8, 64 * 1024 * kMiB}, 3, ""},
        CountCase{"OneForEachProcessorByDefault", 0, {8, 64 * 1024 * kMiB}, 8, ""},
        CountCase{"NoMoreThanTheProcessors", 1000, {8, 64 * 1024 * kMiB}, 8,
                  "rendering in 8 processes, not 1000: there are 8 processors"},
        CountCase{"OneProcessor", 4, {1, 64 * 1024 * kMiB}, 1, "rendering in 1 process, not 4: there is 1 processor"},
        CountCase{"NoMoreThanTheMemoryHolds", 8, {8, 5 * kWorkerMemory + kMiB}, 5,
                  "rendering in 5 processes, not 8: the 241 MiB of free memory holds 5 of 48 MiB each"},
        CountCase{"TheDefaultCutByTheMemory", 0, {16, 2 * kWorkerMemory}, 2,
                  "rendering in 2 processes, not one for each processor: the 96 MiB of free memory holds 2 of "
                  "48 MiB each"},
        // The memory is what is short when both are.
        CountCase{"ShortOfBoth", 1000, {8, 3 * kWorkerMemory}, 3,
                  "rendering in 3 processes, not 1000: the 144 MiB of free memory holds 3 of 48 MiB each"},
        CountCase{"AlwaysOne", 2, {8, 10 * kMiB}, 1,
                  "rendering in 1 process, not 2: the 10 MiB of free memory holds less than one of 48 MiB each"},
        CountCase{"OneAskedOfTooLittleMemory", 1, {8, 10 * kMiB}, 1, ""},
        CountCase{"UnknownMemory", 6, {8, std::nullopt}, 6, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Reads the machine the test runs on; the assertion message expects free memory to come from
// MemAvailable in /proc/meminfo.
TEST(ThisMachine, HasAProcessorAndTellsItsFreeMemory)
{
    const MachineRoom machine = ThisMachine();
    EXPECT_GE(machine.processors, 1);
    ASSERT_TRUE(machine.freeMemory.has_value()) << "/proc/meminfo has MemAvailable";
    EXPECT_GT(*machine.freeMemory, 0u);
}

} // namespace
} // namespace sermora
