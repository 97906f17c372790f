#pragma once

#include "document/TStringList.h"

#include <functional>
#include <string>
#include <string_view>

namespace sermora {

// Takes each line as pass 4 finishes it, in document order. May be empty.
using LineReceiver = std::function<void(std::string_view line)>;

// The SAPI 5 XML voice element that switches to the named voice: <voice required="name = N">,
// with N copied unchanged. It is never closed.
std::string VoiceTag(std::string_view voiceName);

// Pass 4: every marker becomes an em dash after the tag of the speech voice and the author voice in
// turn, beginning with speech in each line; a line holding an em dash then ends with the author
// voice's tag. Each line is handed to `receiver`, then stored back.
void InsertVoiceTags(TStringList& lines, std::string_view authorVoice, std::string_view speechVoice,
                     const LineReceiver& receiver);

// The whole processing: FindDashChar, MarkDialogue, CollapseMarkers and InsertVoiceTags, each over
// the whole document before the next.
void ProcessDialogues(TStringList& lines, std::string_view authorVoice, std::string_view speechVoice,
                      const LineReceiver& receiver);

} // namespace sermora
