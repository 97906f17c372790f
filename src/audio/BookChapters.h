#pragma once

#include "document/DecodedText.h"

#include <string>
#include <vector>

namespace sermora {

// A chapter of a book: lines [first, end) of its document, its heading lines included.
struct Chapter {
    TStringList::Index first = 0;
    TStringList::Index end = 0;
    std::string title; // UTF-8, the heading lines joined by ". "; empty when it has no heading

    bool operator==(const Chapter&) const = default;
};

// The chapters of a document, in order, covering all its lines. A book that tells its lines'
// kinds starts a chapter at each run of headings. A plain text starts one at each run of heading
// lines, blank lines between them included: a line that opens with "Глава", "Часть", "Пролог" or
// "Эпилог" (in any of their usual cases) followed by a number or a short title, a Roman numeral
// alone, or a group of asterisks ("* * *"), which starts a chapter without a title. Lines before
// the first heading are a chapter of their own unless they are blank; a text without headings is
// one chapter.
std::vector<Chapter> FindChapters(const DecodedText& text);

} // namespace sermora
