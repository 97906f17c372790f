#pragma once

#include "dialogue/CharClasses.h"
#include "dialogue/VoiceSwitch.h"
#include "document/TextEncoder.h"
#include "spoken/SpokenText.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sermora {

// A line of the document in UTF-8 with its voice switches, as the spoken passes read it: a
// switch's position is the byte of `text` it goes in front of, and the marker a switch stands
// on is the em dash it is written as.
struct SwitchedLine {
    std::string text;
    std::vector<VoiceSwitch> switches;
};

// Makes `out` of `line`, in the program's code page, and its switches; each stand-in becomes
// the next foreign character of the cursor's line.
void MakeSwitchedLine(std::string_view line, std::span<const VoiceSwitch> switches, ForeignCursor& cursor,
                      TextEncoder& utf8, SwitchedLine& out);

// Walks a switched line with its spoken changes in order, so that every output renders the
// same ones: Text for the printed text between them, Switch and Dash where VisitSwitchedLine
// gives them, and Change(change, printed) for each change with the printed text it covers. A
// switch inside the text of a change comes after it, its dash said by the change.
template <typename Visitor>
void VisitSpokenLine(const SwitchedLine& line, std::span<const SpokenChange> changes, Visitor&& visitor)
{
    const std::string_view text = line.text;
    std::size_t from = 0;
    std::size_t next = 0; // the next switch
    auto textTo = [&](std::size_t to) {
        for (; next < line.switches.size() && line.switches[next].position <= to; ++next) {
            const VoiceSwitch& place = line.switches[next];
            if (place.position > from)
                visitor.Text(text.substr(from, place.position - from));
            visitor.Switch(place);
            from = std::max(from, place.position);
            if (place.onMarker) {
                visitor.Dash();
                from += kEmDashUtf8.size();
            }
        }
        if (to > from)
            visitor.Text(text.substr(from, to - from));
        from = std::max(from, to);
    };
    for (const SpokenChange& change : changes) {
        textTo(change.begin);
        if (change.begin == change.end) {
            visitor.Change(change, std::string_view());
            continue;
        }
        const std::size_t begin = std::max(from, change.begin);
        visitor.Change(change, text.substr(begin, std::max(change.end, begin) - begin));
        from = std::max(from, change.end);
        for (; next < line.switches.size() && line.switches[next].position < change.end; ++next)
            visitor.Switch(line.switches[next]);
    }
    textTo(text.size());
}

} // namespace sermora
