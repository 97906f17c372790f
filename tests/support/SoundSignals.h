#pragma once

// Made-up sound for the writers' tests: a pure tone, and noise that no encoder makes much
// smaller, the same on every run.

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

namespace sermora::test {

inline std::vector<std::int16_t> Tone(double hertz, double seconds, int rate, double amplitude)
{
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(amplitude * std::sin(2 * std::numbers::pi * hertz * double(i) / rate));
    return samples;
}

inline std::vector<std::int16_t> Noise(double seconds, int rate, int amplitude)
{
    std::mt19937 random(1);
    std::uniform_int_distribution<int> sample(-amplitude, amplitude);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * rate));
    for (std::int16_t& s : samples)
        s = static_cast<std::int16_t>(sample(random));
    return samples;
}

} // namespace sermora::test
