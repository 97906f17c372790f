#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sermora {

// What the machine offers the rendering processes now.
struct MachineRoom {
    int processors = 1;                      // that this program may run on
    std::optional<std::uint64_t> freeMemory; // bytes, as the kernel's MemAvailable tells; nothing where unknown
};

MachineRoom ThisMachine();

// The memory one rendering process costs at its peak: its own, some 4 MiB, and the samples of its
// document that the parent holds until the documents before it are written, up to some 40 MiB
// for a document of prose (22 MiB a worker on average, with 8 of them). Measured by
// bench/sound_bench (BM_WorkerMemory).
inline constexpr std::uint64_t kWorkerMemory = std::uint64_t{48} * 1024 * 1024;

struct WorkerCount {
    int count = 1;
    std::string note; // why there are fewer than asked; empty when there are as many
};

// How many rendering processes to run at a time for `asked` (0: one for each processor): no more
// than one for each processor, since more only share them, and no more than the free memory
// holds at kWorkerMemory each, but always one.
WorkerCount UsableWorkers(int asked, const MachineRoom& machine);

} // namespace sermora
