#include "dialogue/VoiceTags.h"

#include "dialogue/CharClasses.h"
#include "dialogue/Marking.h"

#include <cstring>

namespace sermora {

namespace {

bool Contains(std::string_view line, char c)
{
    return !line.empty() && std::memchr(line.data(), c, line.size()) != nullptr;
}

// Renders a line's switches as SAPI tags, as VisitSwitchedLine walks them, into `Output`: first
// into a ByteCount for the size of the tagged line, then into a ByteWriter for its bytes.
template <typename Output>
class SapiTagWriter {
public:
    SapiTagWriter(std::string_view authorTag, std::string_view speechTag, Output& out)
        : authorTag_(authorTag), speechTag_(speechTag), out_(out)
    {
    }

    void Text(std::string_view run) { out_.Append(run); }
    void Switch(Voice voice) { out_.Append(voice == Voice::Speech ? speechTag_ : authorTag_); }
    void Dash() { out_.Append(std::string_view(&kEmDash, 1)); }

private:
    std::string_view authorTag_;
    std::string_view speechTag_;
    Output& out_;
};

struct ByteCount {
    std::size_t size = 0;
    void Append(std::string_view bytes) { size += bytes.size(); }
};

struct ByteWriter {
    char* next;
    void Append(std::string_view bytes)
    {
        // An empty run may have no bytes at all to copy from.
        if (!bytes.empty())
            std::memcpy(next, bytes.data(), bytes.size());
        next += bytes.size();
    }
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

void TagVoiceSwitches(TStringList& lines, std::string_view authorVoice, std::string_view speechVoice,
                      const LineReceiver& receiver, const SwitchFinder& findSwitches)
{
    const std::string authorTag = VoiceTag(authorVoice);
    const std::string speechTag = VoiceTag(speechVoice);
    std::vector<VoiceSwitch> switches;
    for (TStringList::Index i = 0; i < lines.Count(); ++i) {
        switches.clear();
        findSwitches(lines[i], switches);
        if (switches.empty()) {
            if (receiver)
                receiver(lines[i]);
            continue;
        }
        // The tagged line is written straight into the list, counted first: a long line then
        // needs no copy of it on the side.
        ByteCount count;
        VisitSwitchedLine(lines[i], switches, SapiTagWriter(authorTag, speechTag, count));
        lines.Rewrite(i, count.size, [&](std::string_view line, char* space) {
            ByteWriter writer{space};
            VisitSwitchedLine(line, switches, SapiTagWriter(authorTag, speechTag, writer));
            if (receiver)
                receiver(std::string_view(space, count.size));
        });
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
