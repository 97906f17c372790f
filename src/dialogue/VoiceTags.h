#pragma once

#include "dialogue/VoiceSwitch.h"
#include "document/TStringList.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sermora {

// Takes each line as pass 4 finishes it, in document order. May be empty.
using LineReceiver = std::function<void(std::string_view line)>;

// The SAPI 5 XML voice element that switches to the named voice: <voice required="name = N">,
// with N copied unchanged. It is never closed.
std::string VoiceTag(std::string_view voiceName);

// The voice switches of pass 4 in a line that the marking passes have finished: every marker,
// from left to right, switches to the speech voice and the author voice in turn, beginning with
// speech; a line that holds a marker or an em dash then switches back to the author voice at its
// end. Only the line's own bytes are looked at. Appends them to `switches`.
void AppendMarkerSwitches(std::string_view line, std::vector<VoiceSwitch>& switches);

// Finds the voice switches of one line and appends them to `switches`. Called for the lines in
// document order, so it may carry what one line tells the next.
using SwitchFinder = std::function<void(std::string_view line, std::vector<VoiceSwitch>& switches)>;

// Puts the SAPI tags at the switches `findSwitches` gives each line and stores the line back; a
// line without switches is kept as it is. Each line is handed to `receiver` before it is stored.
void TagVoiceSwitches(TStringList& lines, std::string_view authorVoice, std::string_view speechVoice,
                      const LineReceiver& receiver, const SwitchFinder& findSwitches);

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
