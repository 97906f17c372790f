/*
 * Runs the book-mode pass: builds the tags for the author voice and the single speech voice, and
 * lets TagVoiceSwitches put them at BookSwitchFinder's switches.
 */
#include "dialogue/BookMode.h"

#include "dialogue/BookSwitches.h"

#include <string>

namespace sermora {

void ProcessBookDialogues(TStringList& lines, std::string_view authorVoice, std::string_view speechVoice,
                          const LineReceiver& receiver)
{
    const std::string speech(speechVoice);
    TagVoiceSwitches(lines, ProgramCodePageTags(authorVoice, {&speech, 1}), receiver, BookSwitchFinder(lines));
}

} // namespace sermora
