#pragma once

#include "document/DecodedText.h"

#include <string>
#include <vector>

namespace sermora {

// A book read into the document of lines: UTF-8 text with the kind of each line, what the reader
// had to mend on the way, and where its text came from, as -v tells it.
struct BookText {
    DecodedText text;
    std::vector<std::string> warnings;
    std::string source; // such as "FictionBook 2 in windows-1251"
};

} // namespace sermora
