#pragma once

// Timing a processing step on a fresh copy of a document per iteration, with the page faults it
// costs: the step itself rewrites the lines, so every iteration needs the original again.

#include "document/TStringList.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <cstdint>

namespace sermora::bench {

// Where the lines a step makes longer find their memory: pages the allocator already holds, or
// pages fresh from the kernel, as in a process that has just read its document. Each fresh page
// costs a page fault, which on a virtual machine can outweigh the step itself.
enum class Memory { Reused, Fresh };

inline std::int64_t MinorPageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Times `step` on a new copy of `input` per iteration; making the copy is not timed. Reports the
// page faults per iteration; the caller reports the bytes processed.
template <typename Step>
void TimeOnCopies(benchmark::State& state, const TStringList& input, Memory memory, Step step)
{
    TStringList lines;
    std::int64_t faults = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (memory == Memory::Fresh) {
            lines = TStringList();
            malloc_trim(0);
        }
        lines = input;
        const std::int64_t faultsBefore = MinorPageFaults();
        state.ResumeTiming();
        step(lines);
        benchmark::ClobberMemory();
        state.PauseTiming();
        faults += MinorPageFaults() - faultsBefore;
        state.ResumeTiming();
    }
    state.counters["page_faults"] =
        benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
}

} // namespace sermora::bench
