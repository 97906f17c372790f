#pragma once

#include "dialogue/BookQuotes.h"
#include "dialogue/BookRemarks.h"
#include "dialogue/VoiceSwitch.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace sermora {

// Appends the switches of a stretch of dialogue from `from` up to `to`, which begins in the speech
// voice, and gives the voice at `to`:
// - a dash, whatever its spelling, that follows punctuation and is followed by a blank is a switch
//   dash. Inside speech it switches to the author voice when the author's words follow it
//   (AuthorWordsFollow) and is the speaker's own punctuation otherwise. After a remark the next one
//   gives the speech back, but for a dash after a comma once the remark's sentence has ended:
//   that is a dash of the narration that goes on after the remark;
// - a sentence of the author's in brackets inside speech is the author's, and the speech resumes
//   after it: a capital letter or a quotation mark after "(", and a full stop, "!", "?" or "…"
//   before ")", or a subject and its verb: "(Пьер указал в поле)";
// - with `quotations`, a quotation in the author's words is speech as in narration
//   (QuotationFinder): "— Полно! — Аркадий улыбнулся. «В чем извиняется!» — подумал он".
// With `remarks`, each remark it switches to the author voice at is logged there.
Voice AppendSpeechSwitches(std::string_view line, std::size_t from, std::size_t to,
                           std::vector<VoiceSwitch>& switches, QuotationFinder* quotations = nullptr,
                           RemarkLog* remarks = nullptr);

} // namespace sermora
