#include "speakable/DecodedMarking.h"

#include "dialogue/CharClasses.h"
#include "dialogue/Marking.h"

#include <string>
#include <utility>
#include <vector>

namespace sermora {

namespace {

// What the passes see in place of a foreign character: a letter, which opens no dialogue, is
// never the dialogue dash and never becomes a marker.
constexpr char kForeignLetter = 'a';
static_assert(StartChars.Contains(kForeignLetter) && WordChars.Contains(kForeignLetter));

// Puts `byte` at the place of every foreign character of the lines that take part. The passes
// keep the length of each line until CollapseMarkers, so the places hold until then.
void PutAtForeignPlaces(DecodedText& text, char byte, const std::vector<bool>& leftOut)
{
    std::string line;
    for (auto c = text.foreign.begin(); c != text.foreign.end();) {
        const TStringList::Index index = c->line;
        const bool takesPart = !leftOut[static_cast<std::size_t>(index)];
        if (takesPart)
            line.assign(text.lines[index]);
        for (; c != text.foreign.end() && c->line == index; ++c)
            if (takesPart)
                line[c->position] = byte;
        if (takesPart)
            text.lines.Replace(index, line);
    }
}

} // namespace

void MarkDecodedDialogue(DecodedText& text)
{
    // Headings take no part: set aside, each is an empty line, which tells the passes nothing.
    std::vector<bool> leftOut(static_cast<std::size_t>(text.lines.Count()), false);
    std::vector<std::pair<TStringList::Index, std::string>> headings;
    for (std::size_t i = 0; i < text.kinds.size(); ++i) {
        const auto line = static_cast<TStringList::Index>(i);
        if (text.kinds[i] == LineKind::Heading) {
            leftOut[i] = true;
            headings.emplace_back(line, text.lines.Get(line));
            text.lines.Replace(line, "");
        }
    }
    PutAtForeignPlaces(text, kForeignLetter, leftOut);
    MarkDialogue(text.lines, FindDashChar(text.lines));
    PutAtForeignPlaces(text, kStandIn, leftOut);
    CollapseMarkers(text.lines);
    for (const auto& [line, heading] : headings)
        text.lines.Replace(line, heading);
}

} // namespace sermora
