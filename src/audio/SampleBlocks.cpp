/*
 * Take reuses a freed block under the mutex or allocates one that all_ keeps owning; Give only
 * returns the pointer to the free list.
 */
#include "audio/SampleBlocks.h"

namespace sermora {

std::int16_t* SampleBlocks::Take()
{
    std::int16_t* block = nullptr;
    {
        const std::lock_guard lock(mutex_);
        if (free_.empty()) {
            all_.push_back(std::make_unique_for_overwrite<std::int16_t[]>(samplesPerBlock_));
            block = all_.back().get();
        } else {
            block = free_.back();
            free_.pop_back();
        }
    }
    // Counted outside the lock, since inUse_ is atomic.
    ++inUse_;
    return block;
}

void SampleBlocks::Give(std::int16_t* block)
{
    {
        const std::lock_guard lock(mutex_);
        free_.push_back(block);
    }
    --inUse_;
}

} // namespace sermora
