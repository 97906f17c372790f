#pragma once

#include "app/VoiceSettings.h"
#include "speakable/SpeakableText.h"

#include <QString>

namespace sermora {

// The lexicon file `fileName` read for a run, the stress of its words in espeak-ng's phonemes.
// A file it cannot read raises Exception with the Russian message the window shows, the reason
// after it.
Lexicon ReadWindowLexicon(const QString& fileName);

// Gives a run from the window what the "Голоса…" dialog set: in book mode the voices of men and of
// women, the voices' rates and pitches, the pauses and the lexicon, read again for each run.
void ApplyVoiceChoices(const VoiceChoices& choices, SpeakableOptions& options);

} // namespace sermora
