/*
 * Allocates memory for whole documents and asks the kernel to back it with 2 MiB huge pages.
 * Requests under one huge page use plain operator new; larger ones are rounded up to whole huge
 * pages, aligned to one and advised, so release needs the same size to choose the matching
 * operator delete.
 */
#include "document/LargeBuffer.h"

#include <cstdint>
#include <new>
#include <sys/mman.h>

namespace sermora {

namespace {

constexpr std::uintptr_t kHugePageSize = 2 * 1024 * 1024;

} // namespace

void AdviseHugePages(void* data, std::size_t size) noexcept
{
    // Only whole huge pages inside the buffer can be backed by one; madvise wants their bounds.
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    // Bounds round inward to huge-page boundaries: 4 MiB at address 1 MiB gives [2 MiB, 4 MiB),
    // one page.
    const std::uintptr_t first = (begin + kHugePageSize - 1) & ~(kHugePageSize - 1);
    const std::uintptr_t last = (begin + size) & ~(kHugePageSize - 1);
    if (first < last)
        (void)madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

void* AllocateLargeMemory(std::size_t size)
{
    if (size < kHugePageSize)
        return ::operator new(size);
    const std::size_t whole = (size + kHugePageSize - 1) & ~(kHugePageSize - 1);
    void* memory = ::operator new(whole, std::align_val_t{kHugePageSize});
    AdviseHugePages(memory, whole);
    return memory;
}

void ReleaseLargeMemory(void* memory, std::size_t size) noexcept
{
    if (size < kHugePageSize)
        ::operator delete(memory);
    else
        ::operator delete(memory, std::align_val_t{kHugePageSize});
}

std::unique_ptr<char[]> AllocateLargeBuffer(std::size_t size)
{
    auto buffer = std::make_unique_for_overwrite<char[]>(size);
    AdviseHugePages(buffer.get(), size);
    return buffer;
}

} // namespace sermora
