#pragma once

#include <cstddef>
#include <memory>

namespace sermora {

// An uninitialised buffer of `size` bytes for a whole document. Fresh memory costs a page fault
// for every page first written, which for a large text takes longer than copying it; a large
// buffer is therefore backed by huge pages where the system offers them, taking one fault per
// 2 MiB instead of one per 4 KiB. It is an ordinary new[] allocation either way.
// Not zeroed: the reader and the writer fill every byte they use, and zeroing would touch the
// memory twice.
std::unique_ptr<char[]> AllocateLargeBuffer(std::size_t size);

// Asks for huge pages behind the not yet used memory [data, data + size), if it is large enough
// to hold one. Only a hint: the memory stays as it is.
void AdviseHugePages(void* data, std::size_t size) noexcept;

// Memory for `size` bytes of a whole document's data: from a huge page on, it is made of whole
// huge pages and asks for them, so that no part of it takes a fault for every 4 KiB. Released by
// ReleaseLargeMemory with the same size.
void* AllocateLargeMemory(std::size_t size);
void ReleaseLargeMemory(void* memory, std::size_t size) noexcept;

// An allocator of AllocateLargeMemory, for the vectors that hold something of every line.
template <typename T>
struct LargeMemoryAllocator {
    using value_type = T;

    LargeMemoryAllocator() = default;
    template <typename U>
    LargeMemoryAllocator(const LargeMemoryAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t count) { return static_cast<T*>(AllocateLargeMemory(count * sizeof(T))); }
    void deallocate(T* memory, std::size_t count) noexcept { ReleaseLargeMemory(memory, count * sizeof(T)); }

    friend bool operator==(const LargeMemoryAllocator&, const LargeMemoryAllocator&) = default;
};

} // namespace sermora
