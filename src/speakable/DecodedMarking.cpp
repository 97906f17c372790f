#include "speakable/DecodedMarking.h"

#include "dialogue/CharClasses.h"
#include "dialogue/Marking.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace sermora {

namespace {

// The foreign character that pass 1 took as the dialogue dash: the first non-space character of
// the last line that says anything about the dash.
char32_t ForeignDashChar(const DecodedText& text)
{
    for (TStringList::Index i = text.lines.Count(); i-- > 0;) {
        if (!LineDashChar(text.lines[i]))
            continue;
        const std::size_t position = text.lines[i].find_first_not_of(' ');
        const auto found = std::find_if(text.foreign.begin(), text.foreign.end(), [&](const ForeignChar& c) {
            return c.line == i && c.position == position;
        });
        return found != text.foreign.end() ? found->code : 0;
    }
    return 0;
}

// Whether the stand-in at `position` of line `line` holds the place of the character `code`.
bool IsForeignCharAt(const std::vector<ForeignChar>& foreign, TStringList::Index line, std::size_t position,
                     char32_t code)
{
    const auto found = std::lower_bound(foreign.begin(), foreign.end(), std::tuple(line, position),
                                        [](const ForeignChar& c, const std::tuple<TStringList::Index, std::size_t>& at) {
                                            return std::tuple(c.line, c.position) < at;
                                        });
    return found != foreign.end() && found->line == line && found->position == position && found->code == code;
}

} // namespace

void MarkDecodedDialogue(DecodedText& text)
{
    // Headings take no part: set aside, each is an empty line, which tells the passes nothing.
    std::vector<std::pair<TStringList::Index, std::string>> headings;
    for (std::size_t i = 0; i < text.kinds.size(); ++i) {
        const auto line = static_cast<TStringList::Index>(i);
        if (text.kinds[i] == LineKind::Heading) {
            headings.emplace_back(line, text.lines.Get(line));
            text.lines.Replace(line, "");
        }
    }
    const auto isHeading = [&](TStringList::Index line) {
        return !text.kinds.empty() && text.kinds[static_cast<std::size_t>(line)] == LineKind::Heading;
    };

    const DashChar dashChar = FindDashChar(text.lines);
    IsDashAt isDash;
    // The stand-in holds the place of every foreign character; only the dash's own are the dash.
    if (!text.foreign.empty() && dashChar == static_cast<unsigned char>(kStandIn)) {
        isDash = [&foreign = text.foreign, dash = ForeignDashChar(text)](TStringList::Index line, std::size_t position) {
            return IsForeignCharAt(foreign, line, position, dash);
        };
    }
    MarkDialogue(text.lines, dashChar, isDash);
    // A character that became a marker is the marker's now.
    std::erase_if(text.foreign, [&](const ForeignChar& c) {
        return !isHeading(c.line) && text.lines[c.line][c.position] == kMarker;
    });
    CollapseMarkers(text.lines);
    for (const auto& [line, heading] : headings)
        text.lines.Replace(line, heading);
}

} // namespace sermora
