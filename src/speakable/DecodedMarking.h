#pragma once

#include "document/DecodedText.h"

namespace sermora {

// The marking passes, FindDashChar, MarkDialogue and CollapseMarkers, over a decoded text, with
// its foreign characters kept in step. A foreign character counts as a character of no class
// that is not a space, and as itself: when it is the dialogue dash, only the same character
// elsewhere is one. One that the passes turn into a marker, as they turn every character before
// a line's first word, is a marker from then on and leaves the foreign characters; every other
// one stays in its place and order. The headings of a book are left out of the passes and
// stay as they are.
void MarkDecodedDialogue(DecodedText& text);

} // namespace sermora
