#pragma once

#include "dialogue/SapiTagWriter.h"
#include "dialogue/VoiceSwitch.h"
#include "document/TextEncoder.h"
#include "speakable/SpokenLine.h"
#include "spoken/SpokenText.h"

#include <memory>
#include <optional>

#include <span>
#include <string>
#include <string_view>

namespace sermora {

// Writes processed lines with SAPI voice tags, as InsertVoiceTags writes them, in any encoding:
// the tags name the voices in the target encoding, and a switch on a marker puts the em dash
// there. An encoding without an em dash (KOI8-R) gets the hyphen-minus in its place, the dash
// that texts in it are written with; the text's own characters are never replaced.
//
// Given spoken options, the text is what SpokenText makes of it: a word said otherwise than
// printed is written as it is said, a pause as a silence tag; a foreign passage and the stress
// of a lexicon's word, which SAPI tags cannot carry here, stay as printed.
class SapiWriter {
public:
    // The voice names are UTF-8: the author voice and the speech voices in the order of
    // SpeakerVoice, the speech voice at least. Raises EConvertError for one that is not, or,
    // unless the target is Windows-1251, whose voice names get a close equivalent for a character
    // it lacks, for one that the target lacks a character of.
    SapiWriter(TextEncoding target, std::string_view authorVoice, std::span<const std::string> speechVoices,
               std::optional<SpokenOptions> spoken = std::nullopt);
    ~SapiWriter();

    // Appends `line`, in the program's code page, with its switches to `out` in the target
    // encoding; `context` tells its place among the lines for the spoken text. A stand-in
    // becomes the next foreign character of the cursor's line.
    void AppendLine(std::string_view line, const LineContext& context, std::span<const VoiceSwitch> switches,
                    ForeignCursor& cursor, std::string& out);

private:
    struct Spoken;

    void AppendSpokenLine(std::string_view line, const LineContext& context, std::span<const VoiceSwitch> switches,
                          ForeignCursor& cursor, std::string& out);

    TextEncoder encoder_;
    SapiTags tags_;
    std::unique_ptr<Spoken> spoken_; // none: the printed text
};

} // namespace sermora
