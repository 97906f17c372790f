#pragma once

#include "spoken/SpokenText.h"

#include <array>
#include <stdexcept>
#include <string_view>

namespace sermora {

// A list of pauses that cannot be read; what() says why.
class PauseListError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Each pause of Pauses by the name --pause and the window's settings give it.
struct NamedPause {
    const char* name;
    int Pauses::*pause;
};

inline constexpr std::array<NamedPause, 4> kNamedPauses = {{
    {"heading", &Pauses::heading},
    {"paragraph", &Pauses::paragraph},
    {"scene", &Pauses::sceneBreak},
    {"chapter", &Pauses::chapterEnd},
}};

// The longest pause a list may set, in seconds.
inline constexpr int kMaxPauseSeconds = 10;

// `pauses` with those of `list` set: "heading=1.2,paragraph=0.6,scene=1.5,chapter=2", each name
// at most once, in seconds with up to three decimals, from 0 to kMaxPauseSeconds. Raises
// PauseListError for anything else.
Pauses ParsePauseList(std::string_view list, Pauses pauses);

} // namespace sermora
