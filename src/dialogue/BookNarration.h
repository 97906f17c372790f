#pragma once

#include "dialogue/BookQuotes.h"
#include "dialogue/BookRemarks.h"
#include "dialogue/VoiceSwitch.h"

#include <string_view>
#include <vector>

namespace sermora {

// Appends the switches of a narration line, one that opens with no dialogue dash; adds no switch
// at the line's end. Its dashes are the narration's and its quotations are names and titles,
// but for:
// - the quotations of speech (QuotationFinder), the one left open at the line's end included;
// - dialogue run into the paragraph: a dash after the end of a sentence, followed by a blank and
//   a capital letter, with the author's words after a later dash in the same line (AuthorWordsFollow,
//   before any other such dash or quotation): "…он сказал это тихо. – И вот и всё, за что
//   государство заплатило миллионы! – сказал он." From that dash to the line's end the words
//   are dialogue (AppendSpeechSwitches).
// With `remarks`, the remarks of its dialogue are logged there (AppendSpeechSwitches).
QuotationEnd AppendNarrationSwitches(std::string_view line, std::vector<VoiceSwitch>& switches,
                                     RemarkLog* remarks = nullptr);

// The switches of a narration line that continues a quotation left open (ContinuesQuotation
// holds): speech from its opening mark until the quotation closes, then as
// AppendNarrationSwitches.
QuotationEnd AppendContinuedQuotation(std::string_view line, std::vector<VoiceSwitch>& switches);

} // namespace sermora
