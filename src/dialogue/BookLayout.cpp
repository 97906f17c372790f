#include "dialogue/BookLayout.h"

#include "dialogue/BookBytes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace sermora {

namespace {

constexpr std::size_t kNarrowest = 40;
constexpr std::size_t kWidest = 160;
// Lines longer than the width, such as tables, may be one in kOverlongShare.
constexpr std::size_t kOverlongShare = 50;
// A book is taken for hard-wrapped only on this much evidence: a few paragraphs at least.
constexpr std::size_t kFewestContinuations = 2;
// A book's layout shows in its first thousand pages; measuring more lines would only cost time.
constexpr TStringList::Index kMostMeasuredLines = 1 << 16;

// What opens the voice tags that an earlier run put in: a text tagged before keeps its layout.
constexpr std::string_view kVoiceTagHead = "<voice ";

// What the layout of a line is made of: its indent, where its text ends, trailing blanks and
// voice tags left out (both the line's length when it holds nothing but blanks), and where its
// first character after the indent and the voice tags there stands.
struct LineShape {
    std::size_t indent;
    std::size_t end;
    std::size_t first;

    bool HasText() const { return indent < end; }
};

LineShape ShapeOf(std::string_view line)
{
    const std::size_t indent = FirstNonBlank(line);
    std::size_t end = TextEnd(line);
    std::size_t first = indent;
    for (std::size_t tag = line.find(kVoiceTagHead); tag != std::string_view::npos;
         tag = line.find(kVoiceTagHead, tag + 1)) {
        const std::size_t close = line.find('>', tag);
        if (close == std::string_view::npos)
            break;
        end -= std::min(end, close + 1 - tag);
        if (tag == first)
            first = close + 1;
        tag = close;
    }
    return {indent, std::max(indent, end), first};
}

// Whether a line with text that ends at `end` is full.
bool EndsFull(const HardWrap& wrap, std::size_t end)
{
    return end >= wrap.shortest && end <= wrap.width;
}

// What the detection needs of a line, measured once: its indent and the end of its text, both
// cut at kWidest + 1, and whether its first letter is a lowercase one.
struct Measure {
    std::uint8_t indent;
    std::uint8_t end;
    bool lowercase;

    bool HasText() const { return indent < end; }
};
static_assert(kWidest + 1 <= UINT8_MAX);

std::vector<Measure> MeasureLines(const TStringList& lines)
{
    const TStringList::Index count = std::min(lines.Count(), kMostMeasuredLines);
    std::vector<Measure> measures;
    measures.reserve(static_cast<std::size_t>(count));
    for (TStringList::Index i = 0; i < count; ++i) {
        const std::string_view line = lines[i];
        const LineShape shape = ShapeOf(line);
        const std::size_t indent = std::min(shape.indent, kWidest + 1);
        measures.push_back({static_cast<std::uint8_t>(indent),
                            static_cast<std::uint8_t>(std::max(indent, std::min(shape.end, kWidest + 1))),
                            shape.first < line.size() && IsIn(LowercaseLetters, line[shape.first])});
    }
    return measures;
}

// The width that all lines but one in kOverlongShare keep to, with the smallest indent of a line
// with text; nothing when the lines are longer than any hard-wrapped text.
std::optional<HardWrap> FindWidth(const std::vector<Measure>& measures)
{
    std::array<std::size_t, kWidest + 2> ends{};
    std::size_t textLines = 0;
    std::size_t indent = kWidest;
    for (const Measure& line : measures) {
        if (!line.HasText())
            continue;
        ++textLines;
        ++ends[line.end];
        indent = std::min<std::size_t>(indent, line.indent);
    }
    std::size_t longer = ends[kWidest + 1];
    std::size_t width = kWidest;
    if (longer * kOverlongShare > textLines)
        return std::nullopt;
    while (width > 0 && (longer + ends[width]) * kOverlongShare <= textLines)
        longer += ends[width--];
    if (width < kNarrowest)
        return std::nullopt;
    return HardWrap{width, width - width / 4, indent};
}

} // namespace

bool ContinuesParagraph(const HardWrap& wrap, std::string_view previous, std::string_view line)
{
    const LineShape before = ShapeOf(previous);
    if (!before.HasText() || !EndsFull(wrap, before.end))
        return false;
    const LineShape shape = ShapeOf(line);
    return shape.HasText() && shape.indent <= wrap.indent;
}

std::optional<HardWrap> DetectHardWrap(const TStringList& lines)
{
    const std::vector<Measure> measures = MeasureLines(lines);
    const std::optional<HardWrap> wrap = FindWidth(measures);
    if (!wrap)
        return std::nullopt;
    // Lines that go on after a full line, how many of them open with a lowercase letter, and
    // lines that follow a short one without an indent or a blank line between.
    std::size_t continuations = 0;
    std::size_t lowercase = 0;
    std::size_t unmarked = 0;
    Measure previous{0, 0, false};
    for (const Measure& line : measures) {
        if (line.HasText() && line.indent <= wrap->indent && previous.HasText()) {
            if (EndsFull(*wrap, previous.end)) {
                ++continuations;
                lowercase += line.lowercase ? 1 : 0;
            } else if (previous.end < wrap->shortest) {
                ++unmarked;
            }
        }
        previous = line;
    }
    if (continuations < kFewestContinuations || lowercase * 2 < continuations || unmarked * 8 > continuations)
        return std::nullopt;
    return wrap;
}

} // namespace sermora
