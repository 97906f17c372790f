#include "speakable/DecodedMarking.h"

#include "dialogue/CharClasses.h"
#include "dialogue/Marking.h"

#include <algorithm>
#include <string>

namespace sermora {

namespace {

// A byte that pass 2 treats as it treats the stand-in, being of no class, no space and no
// clause end, but that is not the stand-in: it sets aside the foreign characters other than the
// dialogue dash while pass 2 compares bytes with the dash.
constexpr char kSetAside = '\x7F';

// The foreign character that pass 1 took as the dialogue dash: the first non-space character of
// the last line that has one before its first word, as pass 1 finds it.
char32_t ForeignDashChar(const DecodedText& text)
{
    for (TStringList::Index i = text.lines.Count(); i-- > 0;) {
        TStringList line;
        line.Add(text.lines[i]);
        if (!FindDashChar(line))
            continue;
        const std::size_t position = text.lines[i].find_first_not_of(' ');
        const auto found = std::find_if(text.foreign.begin(), text.foreign.end(), [&](const ForeignChar& c) {
            return c.line == i && c.position == position;
        });
        return found != text.foreign.end() ? found->code : 0;
    }
    return 0;
}

// Writes `byte` in place of the foreign characters `which` picks, line by line.
template <typename Which>
void Overwrite(DecodedText& text, char byte, Which which)
{
    std::string work;
    for (auto c = text.foreign.begin(); c != text.foreign.end();) {
        const TStringList::Index line = c->line;
        work.assign(text.lines[line]);
        bool changed = false;
        for (; c != text.foreign.end() && c->line == line; ++c) {
            if (which(*c, work[c->position])) {
                work[c->position] = byte;
                changed = true;
            }
        }
        if (changed)
            text.lines.Replace(line, work);
    }
}

} // namespace

void MarkDecodedDialogue(DecodedText& text)
{
    const DashChar dashChar = FindDashChar(text.lines);
    const bool dashIsForeign = !text.foreign.empty() && dashChar == static_cast<unsigned char>(kStandIn);
    if (dashIsForeign) {
        const char32_t dash = ForeignDashChar(text);
        Overwrite(text, kSetAside, [dash](const ForeignChar& c, char) { return c.code != dash; });
    }
    MarkDialogue(text.lines, dashChar);
    // A character that became a marker is the marker's now; the others get their stand-in back.
    std::erase_if(text.foreign, [&](const ForeignChar& c) { return text.lines[c.line][c.position] == kMarker; });
    if (dashIsForeign)
        Overwrite(text, kStandIn, [](const ForeignChar&, char now) { return now == kSetAside; });
    CollapseMarkers(text.lines);
}

} // namespace sermora
