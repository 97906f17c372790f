#pragma once

#include "spoken/LineWork.h"

namespace sermora {

// The passes SpokenText runs over a line, in this order: a pass changes only tokens that the
// passes before it left alone (the lexicon excepted, which has the last word). A plain line
// (LineWork::StartPlain) is left to RestoreYo and AddLinePause alone: a pass that may change a
// line makes it not plain.

// "[88]", "[*]", superscript digits, and a lone digit after a foreign word ("Schelm 1,").
void DropFootnoteMarkers(LineWork& work);
// "* * *" alone on its line, and asterisks standing for a name left out ("в *** полк").
void DropAsterisks(LineWork& work);
// Dates and years ("в 1812 году", "2 июня"), and numbers with a case ending ("17-го", "70-х").
void SayNumbers(LineWork& work);
// Roman numerals in headings, after a ruler's name and before "век", "глава", "том"...
void SayRomanNumerals(LineWork& work);
// "т. е.", "и т. д.", "см.", "руб." after a number, the particle "-с" ("Да-с").
void SayAbbreviations(LineWork& work);
// Whether the full stop or hyphen that `rest` starts with, after the word `before` ("" where no
// word ends there), may be part of an abbreviation SayAbbreviations reads: it may say yes where
// the pass finds none, never no where the pass finds one.
bool MayAbbreviate(std::string_view before, std::string_view rest);
// ё where the book prints е in a word that is safely written with ё.
void RestoreYo(LineWork& work);
// Runs of Latin-script words in a language the words tell.
void MarkForeignPassages(LineWork& work);
// The user's own pronunciations.
void ApplyLexicon(LineWork& work, const Lexicon& lexicon);
// The pause at the end of the line.
void AddLinePause(LineWork& work, const Pauses& pauses);

} // namespace sermora
