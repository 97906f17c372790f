#include "dialogue/BookMode.h"

#include "dialogue/BookSwitches.h"

#include <algorithm>
#include <string>
#include <vector>

namespace sermora {

namespace {

void TagLine(std::string_view line, const std::vector<VoiceSwitch>& switches, std::string_view authorTag,
             std::string_view speechTag, std::string& out)
{
    out.clear();
    out.reserve(line.size() + switches.size() * std::max(authorTag.size(), speechTag.size()));
    std::size_t from = 0;
    for (const VoiceSwitch& change : switches) {
        out.append(line.substr(from, change.position - from));
        out.append(change.voice == Voice::Speech ? speechTag : authorTag);
        from = change.position;
    }
    out.append(line.substr(from));
}

} // namespace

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
        TagLine(line, switches, authorTag, speechTag, out);
        if (receiver)
            receiver(out);
        lines.Replace(i, out);
    }
}

} // namespace sermora
