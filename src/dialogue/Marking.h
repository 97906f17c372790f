#pragma once

#include "document/TStringList.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace sermora {

// The document's dialogue dash as pass 1 found it: none, or one byte value. A line of spaces only
// leaves kMatchesNoByte, which no character of any line equals.
using DashChar = std::optional<int>;
inline constexpr int kMatchesNoByte = 256;

// Pass 1: what the last line that says anything says about the dialogue dash. A line says the
// first non-space character before its first StartChars character. A line without any StartChars
// character counts as all prefix, so one of spaces only gives kMatchesNoByte; an empty line, or a
// prefix empty or of spaces, says nothing. Changes no line.
DashChar FindDashChar(const TStringList& lines);

// Pass 2: replaces by markers every non-space character before the first WordChars character of a
// line, and, once any line has had such a marker (or has had no WordChars character at all), every
// later DashChar whose nearest word character before it is followed by a ClauseEndChars
// character. Lines keep their length.
void MarkDialogue(TStringList& lines, DashChar dashChar);

// Pass 3: the first pair of markers side by side in each line becomes one marker.
void CollapseMarkers(TStringList& lines);

} // namespace sermora
