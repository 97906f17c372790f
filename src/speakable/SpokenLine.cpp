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
        void Switch(Voice voice) { out.switches.push_back({out.text.size(), voice, false}); }
        void Dash()
        {
            out.switches.back().dash = true;
            out.text.append(kEmDashUtf8);
        }
    };
    out.text.clear();
    out.switches.clear();
    VisitSwitchedLine(line, switches, Collector{cursor, utf8, out});
}

} // namespace sermora
