#pragma once

// The voices of a recording told apart by their pitch: a man's voice low, a woman's high.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace sermora::test {

struct Recording {
    int sampleRate = 0;
    std::vector<std::int16_t> samples;
};

// The pitch of the voice through the recording in Hz, in frames of 40 ms every 10 ms: one value
// for each voiced frame, none for silence and noise. The pitch is the lag of the strongest
// autocorrelation between 70 and 400 Hz.
inline std::vector<double> FramePitches(const Recording& recording)
{
    const int rate = recording.sampleRate;
    const std::size_t frame = static_cast<std::size_t>(rate / 25), hop = static_cast<std::size_t>(rate / 100);
    const std::size_t minLag = static_cast<std::size_t>(rate / 400), maxLag = static_cast<std::size_t>(rate / 70);
    const auto& s = recording.samples;
    std::vector<double> pitches;
    for (std::size_t start = 0; start + frame + maxLag < s.size(); start += hop) {
        double energy = 0;
        for (std::size_t i = 0; i < frame; ++i)
            energy += double(s[start + i]) * s[start + i];
        if (std::sqrt(energy / double(frame)) < 1000)
            continue;
        double best = 0;
        std::size_t bestLag = 0;
        for (std::size_t lag = minLag; lag <= maxLag; ++lag) {
            double product = 0, lagged = 0;
            for (std::size_t i = 0; i < frame; ++i) {
                product += double(s[start + i]) * s[start + i + lag];
                lagged += double(s[start + i + lag]) * s[start + i + lag];
            }
            const double correlation = product / std::sqrt(energy * lagged + 1e-9);
            if (correlation > best) {
                best = correlation;
                bestLag = lag;
            }
        }
        if (best > 0.8)
            pitches.push_back(double(rate) / double(bestLag));
    }
    return pitches;
}

// The pitch of the voice through the recording, a frame of FramePitches a letter: 'L' below
// 150 Hz (a man's voice), 'H' above.
inline std::string PitchTrack(const Recording& recording)
{
    std::string track;
    for (const double pitch : FramePitches(recording))
        track += pitch < 150 ? 'L' : 'H';
    return track;
}

// The middle pitch of the voiced frames, in Hz; 0 with none.
inline double MedianPitch(const Recording& recording)
{
    std::vector<double> pitches = FramePitches(recording);
    if (pitches.empty())
        return 0;
    std::nth_element(pitches.begin(), pitches.begin() + pitches.size() / 2, pitches.end());
    return pitches[pitches.size() / 2];
}

// The voices of the track in order: runs of one pitch of at least `minimum` frames, a run of the
// same pitch as the one before joining it.
inline std::string VoiceOrder(const std::string& track, std::size_t minimum = 8)
{
    std::string order;
    for (std::size_t at = 0; at < track.size();) {
        std::size_t end = at;
        while (end < track.size() && track[end] == track[at])
            ++end;
        if (end - at >= minimum && (order.empty() || order.back() != track[at]))
            order += track[at];
        at = end;
    }
    return order;
}

} // namespace sermora::test
