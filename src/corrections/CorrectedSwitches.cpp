#include "corrections/CorrectedSwitches.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>

namespace sermora {

namespace {

// The state a finder carries from line to line.
struct CorrectingFinder {
    SwitchFinder inner;
    std::vector<Correction> corrections;
    std::vector<std::string> characters;
    std::size_t paragraph = 0;       // of the line handed over next
    std::size_t next = 0;            // the first correction of that line or a later one
    VoiceSwitch carried{0, Voice::Author}; // the voice the line before ended in

    void operator()(std::string_view line, std::vector<VoiceSwitch>& switches)
    {
        const std::size_t first = switches.size();
        inner(line, switches);
        while (next < corrections.size() && corrections[next].paragraph < paragraph)
            ++next;
        for (; next < corrections.size() && corrections[next].paragraph == paragraph; ++next) {
            if (!line.empty())
                Correct(line, corrections[next], first, switches);
        }
        if (switches.size() > first)
            carried = switches.back();
        ++paragraph;
    }

    void Correct(std::string_view line, const Correction& correction, std::size_t first,
                 std::vector<VoiceSwitch>& switches) const
    {
        const std::size_t offset = std::min(correction.offset, line.size() - 1);
        const VoiceSwitch corrected = CorrectedSwitch(correction, characters);
        // The switch that opens the stretch: the last one at or before the offset.
        const auto begin = switches.begin() + static_cast<std::ptrdiff_t>(first);
        const auto after = std::upper_bound(begin, switches.end(), offset,
                                            [](std::size_t at, const VoiceSwitch& change) { return at < change.position; });
        if (after == begin) {
            // The stretch goes on from the line before.
            const bool endsLine = after == switches.end();
            switches.insert(begin, {0, corrected.voice, false, corrected.speaker});
            if (endsLine)
                switches.push_back({line.size(), carried.voice, false, carried.speaker});
            return;
        }
        VoiceSwitch& opening = *std::prev(after);
        const VoiceSwitch original = opening;
        opening.voice = corrected.voice;
        opening.speaker = corrected.speaker;
        if (after == switches.end())
            switches.push_back({line.size(), original.voice, false, original.speaker});
    }
};

} // namespace

VoiceSwitch CorrectedSwitch(const Correction& correction, std::span<const std::string> characters)
{
    switch (correction.voice) {
    case CorrectedVoice::Author: return {0, Voice::Author};
    case CorrectedVoice::Speech: return {0, Voice::Speech, false, kAnySpeaker};
    case CorrectedVoice::Male: return {0, Voice::Speech, false, kMaleSpeaker};
    case CorrectedVoice::Female: return {0, Voice::Speech, false, kFemaleSpeaker};
    case CorrectedVoice::Character: break;
    }
    const auto found = std::ranges::find(characters, correction.character);
    const SpeakerVoice speaker = found == characters.end()
                                     ? kAnySpeaker
                                     : kFirstCharacter + static_cast<SpeakerVoice>(found - characters.begin());
    return {0, Voice::Speech, false, speaker};
}

SwitchFinder CorrectedSwitchFinder(SwitchFinder inner, std::vector<Correction> corrections,
                                   std::vector<std::string> characters)
{
    // A SwitchFinder is copied around: the state is shared, as one finder's.
    auto finder = std::make_shared<CorrectingFinder>(
        CorrectingFinder{std::move(inner), std::move(corrections), std::move(characters)});
    return [finder](std::string_view line, std::vector<VoiceSwitch>& switches) { (*finder)(line, switches); };
}

} // namespace sermora
