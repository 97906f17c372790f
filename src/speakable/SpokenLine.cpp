/*
 * Builds a SwitchedLine from one code-page line: VisitSwitchedLine drives a local collector that
 * appends text runs as UTF-8, records each switch and writes each marker as an em dash.
 */
#include "speakable/SpokenLine.h"

namespace sermora {

void MakeSwitchedLine(std::string_view line, std::span<const VoiceSwitch> switches, ForeignCursor& cursor,
                      TextEncoder& utf8, SwitchedLine& out)
{
    struct Collector {
        ForeignCursor& cursor;
        TextEncoder& utf8;
        SwitchedLine& out;

        void Text(std::string_view run) { utf8.Append(run, cursor, out.text); }
        void Switch(const VoiceSwitch& change)
        {
            out.switches.push_back(change);
            // The switch's position is reset to the byte of UTF-8 text written so far, the offset
            // VisitSpokenLine reads.
            out.switches.back().position = out.text.size();
        }
        void Dash() { out.text.append(kEmDashUtf8); }
    };
    out.text.clear();
    out.switches.clear();
    VisitSwitchedLine(line, switches, Collector{cursor, utf8, out});
}

} // namespace sermora
