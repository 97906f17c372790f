#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace sermora {

enum class Voice { Speech, Author };

inline Voice OtherVoice(Voice voice)
{
    return voice == Voice::Speech ? Voice::Author : Voice::Speech;
}

// A place where the voice changes: the tag of `voice` goes in front of the byte at `position`
// (the line's length: at its end). Only a switch `onMarker` replaces its byte, by an em dash.
struct VoiceSwitch {
    std::size_t position;
    Voice voice;
    bool onMarker = false;

    friend bool operator==(const VoiceSwitch&, const VoiceSwitch&) = default;
};

// Walks a line with its switches in order, so that every output format renders the same ones:
// Text for each stretch of the line between switches (possibly empty), Switch at each switch,
// Dash for the marker a switch stands on.
template <typename Visitor>
void VisitSwitchedLine(std::string_view line, std::span<const VoiceSwitch> switches, Visitor&& visitor)
{
    std::size_t from = 0;
    for (const VoiceSwitch& change : switches) {
        visitor.Text(line.substr(from, change.position - from));
        visitor.Switch(change.voice);
        from = change.position;
        if (change.onMarker) {
            visitor.Dash();
            ++from;
        }
    }
    visitor.Text(line.substr(from));
}

} // namespace sermora
