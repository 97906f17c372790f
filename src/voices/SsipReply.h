#pragma once

#include "voices/SpeechError.h"
#include "voices/SpeechService.h"

#include <string>
#include <string_view>
#include <vector>

namespace sermora {

// Replies of speech-dispatcher's protocol (SSIP): lines ending in CR LF, each a three-digit code
// followed by "-" on every line but the last, which has a space and the status text:
//   249-Russian<TAB>ru<TAB>none
//   249 OK VOICE LIST SENT

// `text` with each control character (C0, DEL and C1) replaced by U+FFFD, so that a text of the
// service can neither end a line early nor steer a terminal.
std::string PrintableText(std::string_view text);

// The failure for a reply, or a part of one, that is not what the protocol allows:
// "Unexpected reply from speech-dispatcher: <text>".
ESpeechError UnexpectedReply(std::string_view text);

// Whether `received` ends with a reply's last line. A line that is not a continuation line ends
// the reply too, so that a malformed reply is reported rather than waited for.
bool IsCompleteSsipReply(std::string_view received);

// The data of the continuation lines of the whole reply `reply`, without their codes. Raises
// ESpeechError "speech-dispatcher reports an error: <last line>" when the reply reports a failure
// (a code that does not begin with 2), and UnexpectedReply when a line does not have the form of
// a reply line.
std::vector<std::string> SsipReplyData(std::string_view reply);

// The voices in the data of a reply to LIST SYNTHESIS_VOICES, one "name<TAB>language<TAB>variant"
// a line; a line without a variant gives a base voice ("none"). Each field is taken as
// PrintableText. Raises ESpeechError for a line without a language.
std::vector<SynthesisVoice> ParseSynthesisVoices(const std::vector<std::string>& lines);

} // namespace sermora
