#pragma once

#include "dialogue/SapiTagWriter.h"
#include "dialogue/VoiceSwitch.h"
#include "document/TStringList.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sermora {

// Takes each line as pass 4 finishes it, in document order. May be empty.
using LineReceiver = std::function<void(std::string_view line)>;

// The SAPI 5 XML voice element that switches to the named voice: <voice required="name = N">,
// with the name's & < > and double quotes as character references. It is never closed.
std::string VoiceTag(std::string_view voiceName);

// The switches of pass 4 in a marked line, appended to `switches`: each marker switches to the
// speech and the author voice in turn, beginning with speech; a line holding a marker or an em
// dash then ends in the author voice.
void AppendMarkerSwitches(std::string_view line, std::vector<VoiceSwitch>& switches);

// Finds the voice switches of one line and appends them to `switches`. Called for the lines in
// document order, so it may carry what one line tells the next.
using SwitchFinder = std::function<void(std::string_view line, std::vector<VoiceSwitch>& switches)>;

// The SAPI tags of a run in the program's code page: of the author voice, then of each speech
// voice in the order of SpeakerVoice (the first, the speech voice, at least), and the em dash.
SapiTags ProgramCodePageTags(std::string_view authorVoice, std::span<const std::string> speechVoices);

// Puts the SAPI tags at each line's switches in place, handing every line to `receiver` before it
// is stored; a line without switches stays as it is.
void TagVoiceSwitches(TStringList& lines, const SapiTags& tags, const LineReceiver& receiver,
                      const SwitchFinder& findSwitches);

// Pass 4: TagVoiceSwitches at the switches of AppendMarkerSwitches.
void InsertVoiceTags(TStringList& lines, std::string_view authorVoice, std::string_view speechVoice,
                     const LineReceiver& receiver);

// The four passes, each over the whole document before the next.
void ProcessDialogues(TStringList& lines, std::string_view authorVoice, std::string_view speechVoice,
                      const LineReceiver& receiver);

} // namespace sermora
