#pragma once

#include "dialogue/VoiceSwitch.h"

#include <cstddef>
#include <string_view>

namespace sermora {

// Whether the words from `at` on open an author remark: their first words hold a past-tense verb
// form (ending in -л, -ла, -ло, -ли, -лся, -лась, -лось, -лись, and not one of the nouns, adverbs
// and particles that end so, such as "стол", "сила", "если"), alone or after up to three
// pronouns, particles, names or adverbs of manner: "сказал он", "кивнул Лаевский", "Он обнял её",
// "и он ушёл", "тихо сказала она".
bool RemarkFollows(std::string_view line, std::size_t at);

// Whether a switch dash ends the stretch of `voice` that it stands in: after a remark the speech
// always resumes; inside speech only a remark (RemarkFollows) after the dash ends it, since such
// a dash may be only the speaker's punctuation.
inline bool EndsStretch(std::string_view line, std::size_t afterDash, Voice voice)
{
    return voice == Voice::Author || RemarkFollows(line, afterDash);
}

} // namespace sermora
