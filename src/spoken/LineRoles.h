#pragma once

#include "document/DecodedText.h"

#include <cstdint>
#include <string_view>

namespace sermora {

// What a line is to someone reading the book aloud.
enum class LineRole : std::uint8_t {
    Text,
    Blank,
    Heading,    // a chapter's or a part's title
    SceneBreak, // a group of asterisks ("* * *") between two scenes
};

// The role of line `i` of the document. A book that tells its lines' kinds gives its headings; a
// plain text's heading is a short line that opens with "Глава", "Часть", "Пролог" or "Эпилог"
// (in any of their usual cases) followed by a number or a short title, or a Roman numeral alone,
// and a group of asterisks alone on its line is a scene break.
LineRole LineRoleOf(const DecodedText& text, TStringList::Index i);

// The role of a plain text's line in the program's code page.
LineRole PlainLineRole(std::string_view line);

// `line` without the blanks (spaces, tabs, no-break spaces) at its ends, in the program's code page.
std::string_view Trimmed(std::string_view line);

} // namespace sermora
