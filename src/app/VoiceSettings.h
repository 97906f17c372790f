#pragma once

#include "speakable/VoiceProsody.h"
#include "spoken/SpokenText.h"

#include <QString>

namespace sermora {

// What the "Голоса…" dialog sets for every run from the window, remembered between runs. The
// defaults are those of sermora-cli without options.
struct VoiceChoices {
    VoiceProsodies prosody;
    Pauses pauses;
    QString lexicon;     // the file of the user's pronunciations; empty: none
    QString maleVoice;   // as the voice lists name it; empty: not used
    QString femaleVoice;
};

// A value the settings file was edited to that is out of bounds or no number leaves the default.
VoiceChoices ReadVoiceChoices();
void WriteVoiceChoices(const VoiceChoices& choices);

} // namespace sermora
