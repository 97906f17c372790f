#pragma once

#include "dialogue/BookCharacters.h"
#include "dialogue/SceneTurns.h"
#include "dialogue/VoiceSwitch.h"
#include "dialogue/VoiceTags.h"
#include "document/LineKind.h"
#include "document/TStringList.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace sermora {

// Which speakers of a book have voices of their own: men (kMaleSpeaker) and women
// (kFemaleSpeaker), and the characters named (Windows-1251, as BookCast::Find takes them), whose
// voices follow from kFirstCharacter on in their order. The others speak with the speech voice.
struct SpeakerVoicing {
    bool male = false;
    bool female = false;
    std::vector<std::string> characters;
};

// Who speaks each stretch of speech that the book mode finds in a document (BookSwitchFinder),
// read once for the whole document:
// - a stretch followed by an author remark is its subject's (RemarkSpeaker), one that a colon in
//   the author's words introduces, in its paragraph or at the end of the one before, is the
//   introducing sentence's (IntroductionSpeaker); the other stretches of a paragraph are those
//   of its speaker;
// - the paragraphs of speech are the turns of a scene, which ends at a heading, a row that
//   separates parts, or a paragraph of narration but one that introduces speech with a colon;
//   a turn that names nobody, or only the gender, takes its speaker from the turns around it
//   (SceneTurns);
// - a speaker's gender is the one the user settled for the character, else its remark's verb's,
//   else the character's (BookCast) or the pronoun's.
class BookSpeakers {
public:
    // Reads the lines, and their kinds when a book's markup gives them, one for each line.
    BookSpeakers(const TStringList& lines, std::span<const LineKind> kinds, std::span<const SettledName> settled);

    // The characters that the author's words name as speakers.
    const BookCast& Cast() const;

    // Hands out the book mode's switches of the lines (BookSwitchFinder), in document order, each
    // switch to speech with its speaker's voice (SpeakerVoice) as `voicing` gives it. The lines
    // handed are not read: the switches were found when the speakers were.
    SwitchFinder Voiced(const SpeakerVoicing& voicing) const;

private:
    struct Found;
    std::shared_ptr<const Found> found_;
};

} // namespace sermora
