#pragma once

#include "dialogue/BookSwitches.h"

#include <string_view>
#include <vector>

namespace sermora {

// Appends the switches of the quoted speech in a narration line: to the speech voice at the
// opening mark of each quotation that is speech, alternately to the author and the speech voice
// at its remark dashes, and back to the author voice after it. Adds no switch at the line's end.
void AppendQuotationSwitches(std::string_view line, std::vector<VoiceSwitch>& switches);

} // namespace sermora
