#pragma once

#include <chrono>
#include <string>

namespace sermora {

// The moment by which a whole exchange with the speech service must be over. Every wait takes
// only the time left, so that no service, however slow or silent, holds the program longer.
class Deadline {
public:
    using Clock = std::chrono::steady_clock;

    explicit Deadline(std::chrono::milliseconds timeLimit)
        : timeLimit_(timeLimit), end_(Clock::now() + timeLimit)
    {
    }

    bool HasPassed() const { return Clock::now() >= end_; }

    // The time left in milliseconds, rounded up, as poll(2) takes it; 0 once it has passed.
    int RemainingMs() const;

    // The time limit as the messages name it: "10 s", "250 ms".
    std::string TimeLimitText() const;

private:
    std::chrono::milliseconds timeLimit_;
    Clock::time_point end_;
};

} // namespace sermora
