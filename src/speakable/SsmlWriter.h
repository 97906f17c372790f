#pragma once

#include "dialogue/VoiceSwitch.h"
#include "document/TextEncoder.h"
#include "speakable/SpokenLine.h"
#include "speakable/VoiceProsody.h"
#include "spoken/SpokenText.h"

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sermora {

// Writes a processed document as an SSML 1.1 document in UTF-8: the speak element around the
// text, and every stretch of text between two voice switches inside a voice element of its own
// that names its voice. Text before a document's first switch is the author's, and a line goes
// on in the voice the line before it ended in, as it does after SAPI tags, which are never
// closed; each line's elements are closed at its end, so line i of the document is line i of the
// body. Text and voice names are escaped; characters that XML 1.0 forbids (the control bytes
// other than the tab, U+FFFE and U+FFFF) become spaces.
//
// The text is what SpokenText makes of it: a word said otherwise than printed is a sub element
// with its alias, a pause a break element, and a foreign passage a voice element of its own in
// the voice of its language, for espeak-ng holds to a voice's language until the element
// closes. espeak-ng reads "[[" as the start of phonemes, so the text's own is written "[ [";
// a word of the lexicon whose stress is set in phonemes is a phoneme element, or for espeak-ng's
// own rendering the phonemes themselves.
//
// A name is written as it is given: SSML reads a name with spaces as a list of names in order of
// preference. A voice with a rate or pitch of its own has a prosody element inside each of its
// voice elements, so that espeak-ng, which reads prosody from SSML, speaks the file as saved.
class SsmlWriter {
public:
    // The voice names are UTF-8: the author voice and the speech voices in the order of
    // SpeakerVoice, the speech voice at least. Raises EConvertError for one that is not. The
    // prosodies are those of the voices by VoiceNumber; a voice beyond them speaks at its own.
    SsmlWriter(std::string_view authorVoice, std::span<const std::string> speechVoices, SpokenOptions spoken = {},
               std::span<const Prosody> prosodies = {});

    // The lines before the body: the XML declaration and the opening speak element.
    static std::span<const std::string_view> Head();
    // The line after the body: the closing speak element.
    static std::string_view Tail();

    // Appends the body line of `line`, in the program's code page, with its switches to `out`; the
    // lines are to be given in document order, each with its place among them. A stand-in becomes
    // the next foreign character of the cursor's line.
    void AppendLine(std::string_view line, const LineContext& context, std::span<const VoiceSwitch> switches,
                    ForeignCursor& cursor, std::string& out);

private:
    class LineWriter;

    // The opening of the voice element of `voice` in `language` ("" the text's own), its prosody
    // element's included.
    const std::string& Opening(std::size_t voice, std::string_view language);
    // What closes that opening before the voice element's end.
    std::string_view Closing(std::size_t voice) const;

    TextEncoder utf8_;
    std::vector<std::string> names_;    // of the voices, by VoiceNumber
    std::vector<Prosody> prosodies_;    // of the voices, by VoiceNumber
    std::vector<std::string> openings_; // of their voice elements in the text's own language
    std::vector<std::pair<std::string, std::string>> foreignOpenings_; // by voice and language: "1:fr"
    std::size_t voice_ = 0; // the voice in which the next line begins
    bool phonemeInput_;
    SpokenText spoken_;
    SwitchedLine line_;
    std::vector<SpokenChange> changes_;
};

} // namespace sermora
