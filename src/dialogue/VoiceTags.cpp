#include "dialogue/VoiceTags.h"

#include "dialogue/CharClasses.h"
#include "dialogue/Marking.h"

#include <algorithm>
#include <cstring>

namespace sermora {

namespace {

bool Contains(std::string_view line, char c)
{
    return !line.empty() && std::memchr(line.data(), c, line.size()) != nullptr;
}

// Renders a line's switches as SAPI tags, as VisitSwitchedLine walks them.
class SapiTagWriter {
public:
    SapiTagWriter(std::string_view authorTag, std::string_view speechTag, std::string& out)
        : authorTag_(authorTag), speechTag_(speechTag), out_(out)
    {
    }

    void Text(std::string_view run) { out_.append(run); }
    void Switch(Voice voice) { out_.append(voice == Voice::Speech ? speechTag_ : authorTag_); }
    void Dash() { out_.push_back(kEmDash); }

private:
    std::string_view authorTag_;
    std::string_view speechTag_;
    std::string& out_;
};

} // namespace

std::string VoiceTag(std::string_view voiceName)
{
    constexpr std::string_view head = "<voice required=\"name = ";
    constexpr std::string_view tail = "\">";
    std::string tag;
    tag.reserve(head.size() + voiceName.size() + tail.size());
    tag.append(head).append(voiceName).append(tail);
    return tag;
}

void AppendMarkerSwitches(std::string_view line, std::vector<VoiceSwitch>& switches)
{
    Voice next = Voice::Speech;
    bool hasMarker = false;
    for (std::size_t marker = line.find(kMarker); marker != std::string_view::npos;
         marker = line.find(kMarker, marker + 1)) {
        switches.push_back({marker, next, true});
        next = OtherVoice(next);
        hasMarker = true;
    }
    if (hasMarker || Contains(line, kEmDash))
        switches.push_back({line.size(), Voice::Author});
}

void AppendVoiceTags(std::string_view line, std::span<const VoiceSwitch> switches, std::string_view authorTag,
                     std::string_view speechTag, std::string& out)
{
    out.clear();
    out.reserve(line.size() + switches.size() * std::max(authorTag.size(), speechTag.size()));
    VisitSwitchedLine(line, switches, SapiTagWriter(authorTag, speechTag, out));
}

void TagVoiceSwitches(TStringList& lines, std::string_view authorVoice, std::string_view speechVoice,
                      const LineReceiver& receiver, SwitchFinder findSwitches)
{
    const std::string authorTag = VoiceTag(authorVoice);
    const std::string speechTag = VoiceTag(speechVoice);
    std::vector<VoiceSwitch> switches;
    std::string out;
    for (TStringList::Index i = 0; i < lines.Count(); ++i) {
        const std::string_view line = lines[i];
        switches.clear();
        findSwitches(line, switches);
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

void InsertVoiceTags(TStringList& lines, std::string_view authorVoice, std::string_view speechVoice,
                     const LineReceiver& receiver)
{
    // A line with neither marker nor em dash has no switches: shown and kept as it is.
    TagVoiceSwitches(lines, authorVoice, speechVoice, receiver, AppendMarkerSwitches);
}

void ProcessDialogues(TStringList& lines, std::string_view authorVoice, std::string_view speechVoice,
                      const LineReceiver& receiver)
{
    const DashChar dashChar = FindDashChar(lines);
    MarkDialogue(lines, dashChar);
    CollapseMarkers(lines);
    InsertVoiceTags(lines, authorVoice, speechVoice, receiver);
}

} // namespace sermora
