#pragma once

#include "dialogue/BookCharacters.h"
#include "document/Errors.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sermora {

// The characters of a book as a text for people to correct, in UTF-8: a line for each, its name,
// a tab, "м", "ж" or "?" for a man, a woman or either, a tab and how often the book names it as
// the speaker.
std::string NameListText(std::span<const BookCharacter> characters);

// A name list that cannot be taken: "line N: reason".
class ENameListError : public Exception {
public:
    using Exception::Exception;
};

// The bounds of a name list read back: its size in bytes, its lines, the bytes of a name.
inline constexpr std::size_t kLongestNameList = 1 << 20;
inline constexpr std::size_t kMostNameListLines = 20000;
inline constexpr std::size_t kLongestListedName = 120;

// Reads a name list as NameListText writes it, corrected: the genders it settles, the names in
// Windows-1251. Each line holds a name, a tab and "м", "ж" or "?", then maybe a tab and the count,
// which is not read; blank lines and lines that open with "#" are passed over, a CR before the
// line break is dropped. Raises ENameListError for a list larger than its bounds, for a name that
// is empty, holds a control character, is not UTF-8 or has a letter Windows-1251 lacks, for
// another gender, a count that is no number, more fields, or a name given twice.
std::vector<SettledName> ReadNameList(std::string_view utf8);

} // namespace sermora
