#pragma once

#include <array>
#include <string>
#include <string_view>

namespace sermora {

// How fast and how high a voice speaks, in percent of its own rate and pitch.
struct Prosody {
    int rate = 100;
    int pitch = 100;

    bool operator==(const Prosody&) const = default;
};

// The bounds a rate and a pitch may be set within: espeak-ng speaks from some 80 to 450 words a
// minute, 175 as a rule, and its pitch goes from half its middle to double it.
inline constexpr int kMinRatePercent = 50;
inline constexpr int kMaxRatePercent = 250;
inline constexpr int kMinPitchPercent = 50;
inline constexpr int kMaxPitchPercent = 200;

// The rate and pitch of each voice of a run; a character with a voice of its own speaks at the
// speech voice's.
struct VoiceProsodies {
    Prosody author;
    Prosody speech;
    Prosody male;
    Prosody female;

    bool operator==(const VoiceProsodies&) const = default;
};

// Each voice of VoiceProsodies by the name --rate, --pitch and the window's settings give it.
struct NamedVoiceProsody {
    const char* name;
    Prosody VoiceProsodies::*voice;
};

inline constexpr std::array<NamedVoiceProsody, 4> kNamedVoiceProsodies = {{
    {"author", &VoiceProsodies::author},
    {"speech", &VoiceProsodies::speech},
    {"male", &VoiceProsodies::male},
    {"female", &VoiceProsodies::female},
}};

// The opening tag of the SSML 1.1 prosody element that sets `prosody` inside a voice element:
// the rate as a percentage of the voice's own ("150%"), the pitch as a relative change ("+20%"),
// each only where it differs from the voice's. Empty when nothing differs, so that the SSML is
// as it is without prosody.
std::string ProsodyOpening(const Prosody& prosody);

// The closing tag of that element: empty where the opening is.
std::string_view ProsodyClosing(const Prosody& prosody);

} // namespace sermora
