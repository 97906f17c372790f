/*
 * Counts the processors this process may run on and the memory the kernel reports as available,
 * then caps the number of rendering processes by both. ThisMachine reads the machine into a
 * MachineRoom, and UsableWorkers works only from that value and its arguments. Whenever it lowers
 * the count, it writes a note that says which limit applied.
 */
#include "audio/WorkerCount.h"

#include <sched.h>

#include <algorithm>
#include <fstream>
#include <string_view>
#include <thread>

namespace sermora {

namespace {

int UsableProcessors()
{
    cpu_set_t set;
    // The affinity mask can be narrower than the hardware, so it is read first.
    // hardware_concurrency may return 0, so both paths give at least 1.
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

std::optional<std::uint64_t> AvailableMemory()
{
    std::ifstream meminfo("/proc/meminfo");
    std::string name;
    std::uint64_t kibibytes = 0;
    std::string unit;
    // Each meminfo line is read as name, number and unit; the number is in KiB.
    while (meminfo >> name >> kibibytes >> unit) {
        if (name == "MemAvailable:")
            return kibibytes * 1024;
    }
    // Nothing when the file cannot be read or has no MemAvailable line, and then memory sets no
    // limit.
    return std::nullopt;
}

std::string MebibytesText(std::uint64_t bytes)
{
    return std::to_string(bytes / (1024 * 1024)) + " MiB";
}

std::string ProcessesText(int count)
{
    return std::to_string(count) + (count == 1 ? " process" : " processes");
}

} // namespace

MachineRoom ThisMachine()
{
    return {UsableProcessors(), AvailableMemory()};
}

WorkerCount UsableWorkers(int asked, const MachineRoom& machine)
{
    const int processors = std::max(1, machine.processors);
    const std::string askedText = asked > 0 ? std::to_string(asked) : "one for each processor";
    // An `asked` of 0 or below means one for each processor.
    WorkerCount workers{asked > 0 ? asked : processors, {}};
    if (workers.count > processors) {
        workers.count = processors;
        workers.note = "rendering in " + ProcessesText(processors) + ", not " + askedText + ": "
                       + (processors == 1 ? "there is 1 processor" : "there are " + std::to_string(processors) + " processors");
    }
    if (machine.freeMemory) {
        // For example, 100 MiB free divided by 48 MiB holds 2, so with 8 processors the count
        // drops to 2. The quotient is capped at `processors` before the cast, so it fits an int. A
        // `held` of 0 still leaves one worker.
        const auto held = static_cast<int>(std::min<std::uint64_t>(*machine.freeMemory / kWorkerMemory, processors));
        if (std::max(held, 1) < workers.count) {
            workers.count = std::max(held, 1);
            workers.note = "rendering in " + ProcessesText(workers.count) + ", not " + askedText + ": the "
                           + MebibytesText(*machine.freeMemory) + " of free memory holds "
                           + (held == 0 ? "less than one" : std::to_string(held)) + " of "
                           + MebibytesText(kWorkerMemory) + " each";
        }
    }
    return workers;
}

} // namespace sermora
