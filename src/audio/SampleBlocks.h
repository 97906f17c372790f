#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace sermora {

// Blocks of samples all of one size, given back to be taken again: the samples on their way
// from the workers to the sink are copied into them once, never into memory that grows or is
// filled first, and what they take is counted, so the caller can bound it. A block is given
// back from any thread.
class SampleBlocks {
public:
    explicit SampleBlocks(std::size_t samplesPerBlock) : samplesPerBlock_(samplesPerBlock) {}

    SampleBlocks(const SampleBlocks&) = delete;
    SampleBlocks& operator=(const SampleBlocks&) = delete;

    std::size_t SamplesPerBlock() const { return samplesPerBlock_; }

    // A block of SamplesPerBlock() samples of no particular value, counted until it is given back.
    std::int16_t* Take();
    void Give(std::int16_t* block);

    // The bytes of the blocks taken and not given back.
    std::size_t BytesInUse() const { return inUse_.load() * samplesPerBlock_ * sizeof(std::int16_t); }

private:
    std::size_t samplesPerBlock_;
    std::atomic<std::size_t> inUse_ = 0;
    std::mutex mutex_;
    std::vector<std::unique_ptr<std::int16_t[]>> all_;
    std::vector<std::int16_t*> free_;
};

// Samples in a block of SampleBlocks: the first `count` of it.
struct FilledBlock {
    std::int16_t* block = nullptr;
    std::size_t count = 0;

    std::span<const std::int16_t> Samples() const { return {block, count}; }
};

} // namespace sermora
