#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace sermora {

enum class Voice : unsigned char { Speech, Author };

inline Voice OtherVoice(Voice voice)
{
    return voice == Voice::Speech ? Voice::Author : Voice::Speech;
}

// Which of a run's speech voices speaks a stretch of speech: the speech voice, for a speaker the
// text does not tell; the voice of men or of women; from kFirstCharacter on, the voices of the
// characters given one of their own, in the order they were given.
using SpeakerVoice = std::uint32_t;
inline constexpr SpeakerVoice kAnySpeaker = 0;
inline constexpr SpeakerVoice kMaleSpeaker = 1;
inline constexpr SpeakerVoice kFemaleSpeaker = 2;
inline constexpr SpeakerVoice kFirstCharacter = 3;

// What the speech voice of `speaker` is called in messages: "speech voice", "male voice"...
inline std::string_view SpeakerVoiceTitle(SpeakerVoice speaker)
{
    switch (speaker) {
    case kAnySpeaker: return "speech voice";
    case kMaleSpeaker: return "male voice";
    case kFemaleSpeaker: return "female voice";
    default: return "character's voice";
    }
}

// A place where the voice changes: the tag of `voice` goes in front of the byte at `position`
// (the line's length: at its end). Only a switch `onMarker` replaces its byte, by an em dash.
struct VoiceSwitch {
    std::size_t position;
    Voice voice;
    bool onMarker = false;
    SpeakerVoice speaker = kAnySpeaker; // of a switch to the speech voice

    friend bool operator==(const VoiceSwitch&, const VoiceSwitch&) = default;
};

// Where a switch's voice stands among the voices a writer keeps: 0 the author voice, then the
// speech voices in the order of SpeakerVoice. A speaker beyond `speechVoices` speaks with the
// speech voice.
inline std::size_t VoiceNumber(const VoiceSwitch& change, std::size_t speechVoices)
{
    if (change.voice == Voice::Author)
        return 0;
    return change.speaker < speechVoices ? 1 + change.speaker : 1;
}

// Walks a line with its switches in order, so that every output format renders the same ones:
// Text for each stretch of the line between switches (possibly empty), Switch at each switch,
// Dash for the marker a switch stands on.
template <typename Visitor>
void VisitSwitchedLine(std::string_view line, std::span<const VoiceSwitch> switches, Visitor&& visitor)
{
    std::size_t from = 0;
    for (const VoiceSwitch& change : switches) {
        visitor.Text(line.substr(from, change.position - from));
        visitor.Switch(change);
        from = change.position;
        if (change.onMarker) {
            visitor.Dash();
            ++from;
        }
    }
    visitor.Text(line.substr(from));
}

} // namespace sermora
