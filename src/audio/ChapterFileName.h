#pragma once

#include <string>
#include <string_view>

namespace sermora {

// The name of chapter `number` of `count` chapters' files: "NNN - Title.ext", the number of at
// least three digits and as many as `count` has, so that the names sort in the chapters' order;
// "NNN.ext" without a title. The title is made safe for a file name: a '/' or a control character
// becomes a space, a format character (a bidirectional control, a zero-width space, a soft
// hyphen) is left out, spaces are run together and trimmed, and it is cut at a character's
// boundary so that the whole name keeps within the 255 bytes a name may have. `title` is UTF-8.
std::string ChapterFileName(int number, int count, std::string_view title, std::string_view extension);

} // namespace sermora
