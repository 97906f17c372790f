#pragma once

#include "dialogue/VoiceSwitch.h"

#include <string_view>
#include <vector>

namespace sermora {

// Whether a line leaves a quotation open for the next paragraphs.
enum class QuotationEnd { Closed, Open };

// Appends the switches of the quoted speech in a narration line: to the speech voice at the
// opening mark of each quotation that is speech, alternately to the author and the speech voice
// at its remark dashes, and back to the author voice after it. Adds no switch at the line's end.
// A quotation that does not close in the line, introduced by a colon or opening the line, is
// speech to the line's end and left open: by the Russian convention for quotations and letters
// over several paragraphs, it goes on in the next paragraphs that open with a quotation mark.
QuotationEnd AppendQuotationSwitches(std::string_view line, std::vector<VoiceSwitch>& switches);

// Whether the line opens, after any indent, with a quotation mark, as the paragraphs of a long
// quotation do.
bool ContinuesQuotation(std::string_view line);

// The switches of a paragraph that continues an open quotation (ContinuesQuotation holds): speech
// from its opening mark until the quotation closes, then as AppendQuotationSwitches.
QuotationEnd AppendContinuedQuotation(std::string_view line, std::vector<VoiceSwitch>& switches);

} // namespace sermora
