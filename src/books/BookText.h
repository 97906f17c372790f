#pragma once

#include "books/BookInfo.h"
#include "document/DecodedText.h"

#include <string>
#include <vector>

namespace sermora {

// A book read into the document of lines: UTF-8 text with the kind of each line, what the reader
// had to mend on the way, where its text came from, as -v tells it, and what it says of itself.
struct BookText {
    DecodedText text;
    std::vector<std::string> warnings;
    std::string source; // such as "FictionBook 2 in windows-1251"
    BookInfo info;
};

} // namespace sermora
