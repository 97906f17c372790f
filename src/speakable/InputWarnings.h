#pragma once

#include "speakable/SpeakableText.h"

#include <string>
#include <string_view>
#include <vector>

namespace sermora {

// What the user is told about a text or book once it is read, one message a line, without a
// closing full stop: where a NUL ended the text, with `automaticEncoding` as the way to have the
// encoding told from the bytes when they look like another Unicode encoding, then what a book's
// reader mended. Empty for a text read whole and a clean book.
std::vector<std::string> InputWarnings(const InputText& input, std::string_view automaticEncoding);

} // namespace sermora
