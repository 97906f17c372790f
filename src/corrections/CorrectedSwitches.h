#pragma once

#include "corrections/Correction.h"
#include "dialogue/VoiceTags.h"

#include <span>
#include <string>
#include <vector>

namespace sermora {

// Where `correction` puts a stretch: the voice and the speaker of the switch that opens it.
// `characters` are the names of the characters with voices of their own (Windows-1251), in the
// order of their SpeakerVoice from kFirstCharacter; one not among them speaks with the speech
// voice.
VoiceSwitch CorrectedSwitch(const Correction& correction, std::span<const std::string> characters);

// The switches `inner` finds, with each corrected stretch read in its corrected voice and nothing
// else changed: the switch opening the stretch takes the corrected voice (one is put at the
// line's start for a stretch that goes on from the line before), and where the stretch ends the
// line, a switch back to the voice it had keeps the next line as it was. A stretch runs from a
// switch to the next one within one line. `corrections` are in order of paragraph and offset;
// the lines are handed over in document order, from the first.
SwitchFinder CorrectedSwitchFinder(SwitchFinder inner, std::vector<Correction> corrections,
                                   std::vector<std::string> characters);

} // namespace sermora
