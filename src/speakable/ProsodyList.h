#pragma once

#include "speakable/VoiceProsody.h"

#include <stdexcept>
#include <string_view>

namespace sermora {

// A list of rates or pitches that cannot be read; what() says why.
class ProsodyListError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// What a list sets: the rate or the pitch of the voices.
enum class ProsodyValue { Rate, Pitch };

// `prosodies` with the rates or pitches of `list` set, in percent: a number alone for every
// voice ("110"), a voice's name with its own ("author=90,speech=110"; author, speech, male,
// female), or both ("110,author=90"), each at most once and applied in order. Raises
// ProsodyListError for anything else and for a value outside the bounds of VoiceProsody.h.
VoiceProsodies ParseProsodyList(std::string_view list, ProsodyValue value, VoiceProsodies prosodies);

} // namespace sermora
