/*
 * Gives a deadline's time left as whole milliseconds and its limit as text for the messages.
 */
#include "voices/Deadline.h"

#include <algorithm>
#include <climits>

namespace sermora {

int Deadline::RemainingMs() const
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end_ - Clock::now()).count();
    // Clamping turns a passed end into 0 and keeps a very distant one within an int.
    return static_cast<int>(std::clamp<decltype(left)>(left, 0, INT_MAX));
}

std::string Deadline::TimeLimitText() const
{
    const auto ms = timeLimit_.count();
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

} // namespace sermora
