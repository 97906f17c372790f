#pragma once

#include "document/DecodedText.h"

namespace sermora {

// The marking passes, FindDashChar, MarkDialogue and CollapseMarkers, over a decoded text. A
// foreign character counts as a letter: a line that opens with one is no dialogue, it is never
// the dialogue dash nor a marker, and it stays in its place and order. The headings of a book are
// left out of the passes and stay as they are.
void MarkDecodedDialogue(DecodedText& text);

} // namespace sermora
