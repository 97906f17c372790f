#include "dialogue/BookMode.h"

#include "dialogue/BookSwitches.h"

#include <string>
#include <vector>

namespace sermora {

void ProcessBookDialogues(TStringList& lines, std::string_view authorVoice, std::string_view speechVoice,
                          const LineReceiver& receiver)
{
    const std::string authorTag = VoiceTag(authorVoice);
    const std::string speechTag = VoiceTag(speechVoice);
    std::vector<VoiceSwitch> switches;
    std::string out;
    for (TStringList::Index i = 0; i < lines.Count(); ++i) {
        const std::string_view line = lines[i];
        switches.clear();
        AppendBookSwitches(line, switches);
        if (switches.empty()) {
            if (receiver)
                receiver(line);
            continue;
        }
        AppendVoiceTags(line, switches, authorTag, speechTag, out);
        if (receiver)
            receiver(out);
        lines.Replace(i, out);
    }
}

} // namespace sermora
