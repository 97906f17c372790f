#pragma once

#include "books/BookInfo.h"
#include "document/DecodedText.h"

#include <string>
#include <vector>

namespace sermora {

// A chapter of a book: lines [first, end) of its document, its heading lines included.
struct Chapter {
    TStringList::Index first = 0;
    TStringList::Index end = 0;
    std::string title; // UTF-8, its own heading lines joined by ". "; empty when it has none

    bool operator==(const Chapter&) const = default;
};

// The chapters of a document as a listener knows them, in order, covering all its lines. A book
// that tells its lines' kinds starts a chapter at each run of headings. A plain text starts one
// at each run of heading lines, blank lines between them included: a line that opens with
// "Глава", "Часть", "Пролог" or "Эпилог" (in any of their usual cases) followed by a number or a
// short title, or a Roman numeral alone. A group of asterisks ("* * *"), a heading line or not,
// is a scene break inside its chapter.
// The book's title lines are no chapter of their own: the headings that open the book and say
// only words of `book`'s title and author are left out of the first chapter's name (which they
// give only when it has no heading besides), and a few short lines before the first heading (an
// author's name, a title, an epigraph) join the first chapter. A longer text before it is a
// chapter of its own; a text without headings is one chapter.
std::vector<Chapter> FindChapters(const DecodedText& text, const BookInfo& book = {});

} // namespace sermora
