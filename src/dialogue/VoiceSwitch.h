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

// A place where the voice changes: the tag of `voice` goes directly in front of the byte at
// `position` of the line (the line's length: at its end). The text itself is left as it is, so a
// percent sign or any other byte keeps its meaning, except that a switch `onMarker` stands on a
// marker of the dialogue passes, which is written as an em dash after the tag.
struct VoiceSwitch {
    std::size_t position;
    Voice voice;
    bool onMarker = false;

    friend bool operator==(const VoiceSwitch&, const VoiceSwitch&) = default;
};

// Walks a line with its switches in line order, so that every output format renders the same
// switches: `text(run)` for each stretch of the line's own bytes between switches (possibly
// empty), `voice(v)` at each switch, and `dash()` where a switch stands on a marker, whose byte
// is not part of any run.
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
