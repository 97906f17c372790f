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

// Builds the tagged form of a line that holds markers into `out`: each marker becomes an em dash
// after the speech and the author tag in turn, and the author tag closes the line. Only the line's
// own bytes are searched, never the text of an inserted tag.
void TagMarkers(std::string_view line, std::string_view authorTag, std::string_view speechTag,
                std::string& out)
{
    out.clear();
    bool speechNext = true;
    std::size_t from = 0;
    for (std::size_t marker = line.find(kMarker); marker != std::string_view::npos;
         marker = line.find(kMarker, from)) {
        out.append(line.substr(from, marker - from));
        out.append(speechNext ? speechTag : authorTag);
        out.push_back(kEmDash);
        speechNext = !speechNext;
        from = marker + 1;
    }
    out.append(line.substr(from));
    out.append(authorTag);
}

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

void InsertVoiceTags(TStringList& lines, std::string_view authorVoice, std::string_view speechVoice,
                     const LineReceiver& receiver)
{
    const std::string authorTag = VoiceTag(authorVoice);
    const std::string speechTag = VoiceTag(speechVoice);
    std::string out;
    for (TStringList::Index i = 0; i < lines.Count(); ++i) {
        const std::string_view line = lines[i];
        if (Contains(line, kMarker)) {
            TagMarkers(line, authorTag, speechTag, out);
        } else if (Contains(line, kEmDash)) {
            out.assign(line);
            out.append(authorTag);
        } else {
            // Neither marker nor em dash: shown and kept as it is.
            if (receiver)
                receiver(line);
            continue;
        }
        if (receiver)
            receiver(out);
        lines.Replace(i, out);
    }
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
