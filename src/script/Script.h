#pragma once

#include "document/DecodedText.h"
#include "speakable/SpeakableText.h"

#include <cstddef>
#include <string>
#include <vector>

namespace sermora {

// A stretch of a paragraph read in one voice. Its place in the script's text is counted in
// UTF-16 code units, as text widgets count characters.
struct ScriptStretch {
    std::size_t paragraph = 0; // the document's line
    std::size_t offset = 0;    // where it begins in the line as the passes leave it: a Correction's
    std::size_t voice = 0;     // VoiceNumber: 0 the author voice, then the speech voices
    std::size_t from = 0;      // in the paragraph's text
    std::size_t length = 0;    // never 0

    friend bool operator==(const ScriptStretch&, const ScriptStretch&) = default;
};

struct ScriptChapter {
    std::string title; // UTF-8; empty when the chapter has no heading
    std::size_t paragraph = 0;

    friend bool operator==(const ScriptChapter&, const ScriptChapter&) = default;
};

// The processed document as it is spoken: the text without tags, a paragraph a line, each
// switch's em dash in its place, and the stretches of its voices.
struct Script {
    std::string text; // UTF-8, the paragraphs joined by '\n'
    std::vector<ScriptStretch> stretches; // in document order
    // The first stretch of each paragraph, and the stretches' count after the last.
    std::vector<std::size_t> firstStretch;
    std::vector<std::string> voices; // the names by voice number, UTF-8
    std::vector<ScriptChapter> chapters;

    // The stretch that holds the character at `from` of `paragraph`, or none (the stretches' count).
    std::size_t StretchAt(std::size_t paragraph, std::size_t from) const;
};

// The script of `text` processed with `options`: the voice switches of VisitVoiceSwitches, so
// that it agrees with every save made with the same options. The chapters are FindChapters'.
Script BuildScript(const DecodedText& text, const SpeakableOptions& options);

} // namespace sermora
