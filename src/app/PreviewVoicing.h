#pragma once

#include "speakable/SpeakableText.h"
#include "speakable/VoiceProsody.h"
#include "spoken/SpokenText.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sermora {

// How the saved sound says the voices a preview reads: each voice's rate and pitch, by the name
// the voice lists and the text's tags give it, and the pauses between lines.
struct PreviewVoicing {
    std::vector<std::pair<std::string, Prosody>> prosodies;
    Pauses pauses;

    // The rate and pitch of `voice`: those of its first role in the run (the author's before the
    // speech voice's, as the tags of the text box do not tell the two apart when they share a
    // voice); a voice of no role speaks at its own.
    Prosody Of(std::string_view voice) const;
};

// The voicing of a run: its voices by VoiceNumber with ProsodiesOf, and its pauses. The voices
// are named as `options` names them: SAPI tags' options give the names of the voice lists.
PreviewVoicing PreviewVoicingOf(const SpeakableOptions& options);

} // namespace sermora
