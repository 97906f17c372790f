#include "dialogue/BookMode.h"

#include "dialogue/BookSwitches.h"

namespace sermora {

void ProcessBookDialogues(TStringList& lines, std::string_view authorVoice, std::string_view speechVoice,
                          const LineReceiver& receiver)
{
    TagVoiceSwitches(lines, authorVoice, speechVoice, receiver, BookSwitchFinder(lines));
}

} // namespace sermora
