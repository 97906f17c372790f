#pragma once

#include "dialogue/VoiceSwitch.h"
#include "document/TextEncoder.h"

#include <span>
#include <string>
#include <string_view>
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
// A name is written as it is given: SSML reads a name with spaces as a list of names in order of
// preference.
class SsmlWriter {
public:
    // The voice names are UTF-8: the author voice and the speech voices in the order of
    // SpeakerVoice, the speech voice at least. Raises EConvertError for one that is not.
    SsmlWriter(std::string_view authorVoice, std::span<const std::string> speechVoices);

    // The lines before the body: the XML declaration and the opening speak element.
    static std::span<const std::string_view> Head();
    // The line after the body: the closing speak element.
    static std::string_view Tail();

    // Appends the body line of `line`, in the program's code page, with its switches to `out`; the
    // lines are to be given in document order. A stand-in becomes the next foreign character of
    // the cursor's line.
    void AppendLine(std::string_view line, std::span<const VoiceSwitch> switches, ForeignCursor& cursor,
                    std::string& out);

private:
    class LineWriter;

    TextEncoder utf8_;
    std::vector<std::string> openings_; // of the voice elements, by VoiceNumber
    std::size_t voice_ = 0;             // the voice in which the next line begins
    std::string scratch_;
};

} // namespace sermora
