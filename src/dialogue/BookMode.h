#pragma once

#include "dialogue/VoiceTags.h"
#include "document/TStringList.h"

#include <string_view>

namespace sermora {

// The book mode of the processing: finds the voice switches of the lines one after another (see
// BookSwitchFinder), and puts the voice tag of the speech or the author voice at each switch. Only tags are added: every other byte of a line,
// its dashes, indent, blanks and percent signs included, stays as it was. Each line is handed to
// `receiver` in document order, then stored back if it changed.
void ProcessBookDialogues(TStringList& lines, std::string_view authorVoice, std::string_view speechVoice,
                          const LineReceiver& receiver);

} // namespace sermora
