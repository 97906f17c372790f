#pragma once

#include "document/TStringList.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace sermora {

// How a plain text broken into lines of a fixed width lays out its paragraphs. A line whose text
// ends between `shortest` and `width` characters is full: its paragraph goes on in the next line
// unless that one is empty or indented deeper than `indent`, the indent of such continuation
// lines. A shorter line ends its paragraph.
struct HardWrap {
    std::size_t width;
    std::size_t shortest;
    std::size_t indent;
};

// Tells, in one pass over the lines (the first 65 536 of a longer text), whether they are
// hard-wrapped: all but a few of them end at most at one width, between 40 and 160 characters;
// the lines after the full ones mostly go on with a lowercase word, as broken sentences do and
// the lines of poems do not; and a line after a short one opens a paragraph of its own (an
// indent, a blank line before it). A text with one line per paragraph, poems and short dialogue
// lines give nothing.
std::optional<HardWrap> DetectHardWrap(const TStringList& lines);

// Whether `line` goes on with the paragraph of `previous`, the line before it.
bool ContinuesParagraph(const HardWrap& wrap, std::string_view previous, std::string_view line);

} // namespace sermora
