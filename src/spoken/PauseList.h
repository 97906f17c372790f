#pragma once

#include "spoken/SpokenText.h"

#include <stdexcept>
#include <string_view>

namespace sermora {

// A list of pauses that cannot be read; what() says why.
class PauseListError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The longest pause a list may set, in seconds.
inline constexpr int kMaxPauseSeconds = 10;

// `pauses` with those of `list` set: "heading=1.2,paragraph=0.6,scene=1.5,chapter=2", each name
// at most once, in seconds with up to three decimals, from 0 to kMaxPauseSeconds. Raises
// PauseListError for anything else.
Pauses ParsePauseList(std::string_view list, Pauses pauses);

} // namespace sermora
