#include "dialogue/VoiceTags.h"

#include "dialogue/CharClasses.h"
#include "dialogue/Marking.h"
#include "dialogue/SapiTagWriter.h"
#include "dialogue/XmlMarkup.h"

#include <cstring>

namespace sermora {

namespace {

bool Contains(std::string_view line, char c)
{
    return !line.empty() && std::memchr(line.data(), c, line.size()) != nullptr;
}

// The outputs of the in-place tagging: first the size of the tagged line, then its bytes.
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
    std::string tag(head);
    // A name comes from the user or the speech service: its markup characters are written as
    // character references, so that it can neither end the attribute nor start an element.
    for (const char c : voiceName) {
        const std::string_view reference = MarkupReference(c);
        if (reference.empty())
            tag += c;
        else
            tag += reference;
    }
    tag += tail;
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

SapiTags ProgramCodePageTags(std::string_view authorVoice, std::span<const std::string> speechVoices)
{
    SapiTags tags{{VoiceTag(authorVoice)}, std::string(1, kEmDash)};
    for (const std::string& voice : speechVoices)
        tags.voices.push_back(VoiceTag(voice));
    return tags;
}

void TagVoiceSwitches(TStringList& lines, const SapiTags& tags, const LineReceiver& receiver,
                      const SwitchFinder& findSwitches)
{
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
        WriteSapiLine(lines[i], switches, tags, SameBytes(), count);
        lines.Rewrite(i, count.size, [&](std::string_view line, char* space) {
            ByteWriter writer{space};
            WriteSapiLine(line, switches, tags, SameBytes(), writer);
            if (receiver)
                receiver(std::string_view(space, count.size));
        });
    }
}

void InsertVoiceTags(TStringList& lines, std::string_view authorVoice, std::string_view speechVoice,
                     const LineReceiver& receiver)
{
    // A line with neither marker nor em dash has no switches: shown and kept as it is.
    const std::string speech(speechVoice);
    TagVoiceSwitches(lines, ProgramCodePageTags(authorVoice, {&speech, 1}), receiver, AppendMarkerSwitches);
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
