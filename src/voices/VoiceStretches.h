#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sermora {

// A stretch of text to be read in one voice.
struct VoiceStretch {
    std::string voice; // the name the speech service selects the voice by, UTF-8
    std::string text;  // UTF-8, its lines separated by '\n'

    bool operator==(const VoiceStretch&) const = default;
};

// How much of a text the preview reads: the first dialogue lines of a whole text come to about
// kPassageCharacters, a selection is read up to kSelectionCharacters.
inline constexpr std::size_t kPassageCharacters = 300;
inline constexpr std::size_t kSelectionCharacters = 10'000;

// The stretches of UTF-8 text with SAPI voice tags (<voice required="name = N">, the name's
// markup characters possibly as character references): each run of text between two tags in the
// voice the tag before it names, `openingVoice` before the first. Runs of nothing but white space
// are left out and neighbours in one voice are joined; anything that is not a whole voice tag is
// text.
std::vector<VoiceStretch> TaggedStretches(std::string_view tagged, std::string_view openingVoice);

// What the preview reads of a selection, the bytes [from, to) of tagged text: up to
// kSelectionCharacters, beginning in the voice of the last tag before it (`openingVoice` when
// there is none). A tag that the selection cuts counts whole at its start and not at all at its
// end.
std::vector<VoiceStretch> SelectedPassage(std::string_view tagged, std::size_t from, std::size_t to,
                                          std::string_view openingVoice);

// What the preview reads of a whole tagged text: its first lines that hold a voice tag, each
// beginning in the voice the text has reached there, up to about kPassageCharacters (the line
// that reaches them is cut after a word); the first lines of a text without tags.
std::vector<VoiceStretch> DialoguePassage(std::string_view tagged, std::string_view openingVoice);

} // namespace sermora
