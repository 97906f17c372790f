#pragma once

#include <cstddef>
#include <cstdint>

namespace sermora {

// What a worker process tells its parent through its pipe: a header, then `size` bytes. The
// parent tells a worker which job to render next by the job's number, a std::uint64_t, through
// a pipe of its own.
enum class MessageType : std::uint32_t { Samples, Progress, Failed, Done, Kept };

struct MessageHeader {
    MessageType type;
    std::uint32_t size;
};

struct ProgressMessage {
    std::uint64_t bytes;   // of the document just rendered
    std::uint64_t samples; // made for it
};

// Samples go back in messages of at most this many, so that a pipe carries few large writes and
// the parent reads each into a block of this size.
constexpr std::size_t kSampleBlock = 1 << 15;
// A failure's message longer than this is cut.
constexpr std::size_t kMaxMessageBytes = 4096;

} // namespace sermora
