#pragma once

// Lays out a book of one line per paragraph as many plain-text books are: broken at spaces into
// lines of a fixed width, each paragraph opening with an indent. Shared by the tests and the
// figures of the book mode.

#include "document/TStringList.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sermora::test {

struct HardWrappedBook {
    TStringList lines;
    std::vector<TStringList::Index> paragraphOf; // for each line, the book's line it comes from
};

// Each line of `book` without its indent and trailing blanks, broken at spaces (never at no-break
// spaces) into lines of at most `width` bytes, a longer word on a line of its own; the first one
// opens with `indent` spaces. Runs of spaces inside a line stay, but the one it is broken at.
// A line of blanks becomes an empty line.
inline HardWrappedBook HardWrapped(const TStringList& book, std::size_t width, std::size_t indent)
{
    HardWrappedBook wrapped;
    auto add = [&](std::string_view line, TStringList::Index paragraph) {
        wrapped.lines.Add(line);
        wrapped.paragraphOf.push_back(paragraph);
    };
    for (TStringList::Index i = 0; i < book.Count(); ++i) {
        std::string_view text = book[i];
        const std::size_t first = text.find_first_not_of(" \t\xA0");
        if (first == std::string_view::npos) {
            add("", i);
            continue;
        }
        text = text.substr(first, text.find_last_not_of(" \t\xA0") + 1 - first);
        std::string line(indent, ' ');
        bool lineHasWord = false;
        while (!text.empty()) {
            const std::size_t gap = text.find_first_not_of(' ');
            const std::size_t wordEnd = std::min(text.find(' ', gap), text.size());
            const std::string_view spaces = text.substr(0, gap);
            const std::string_view word = text.substr(gap, wordEnd - gap);
            if (lineHasWord && line.size() + spaces.size() + word.size() > width) {
                add(line, i);
                line.clear();
            } else {
                line.append(spaces);
            }
            line.append(word);
            lineHasWord = true;
            text.remove_prefix(wordEnd);
        }
        add(line, i);
    }
    return wrapped;
}

} // namespace sermora::test
