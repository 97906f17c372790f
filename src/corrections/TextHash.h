#pragma once

#include "document/DecodedText.h"

#include <cstdint>

namespace sermora {

// A fingerprint of a document as it was read, its lines and the characters its code page lacks:
// corrections made for one text are refused for another. FNV-1a, 64 bits: it tells a changed
// text, not a forged one.
std::uint64_t TextHash(const DecodedText& text);

} // namespace sermora
