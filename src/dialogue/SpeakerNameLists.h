#pragma once

#include "dialogue/BookCharacters.h"
#include "document/LineKind.h"
#include "document/TStringList.h"

#include <span>
#include <vector>

namespace sermora {

// Reads the speakers of a book (BookSpeakers) and adds each character's name that none of the
// three lists stands for yet (BookCast::Find) to the list of its gender, `unsorted` when the book
// does not settle it, the characters named most often first. A name already in a list stays
// where it is, and settles its character's gender as SettledNames tells it.
void AddSpeakerNames(const TStringList& lines, std::span<const LineKind> kinds, TStringList& male,
                     TStringList& unsorted, TStringList& female);

// The genders that the three lists settle: each name of `male` a man's, of `female` a woman's,
// of `unsorted` nobody's to tell.
std::vector<SettledName> SettledNames(const TStringList& male, const TStringList& unsorted, const TStringList& female);

} // namespace sermora
