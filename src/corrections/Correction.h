#pragma once

#include <cstddef>
#include <string>

namespace sermora {

// The voice a corrected stretch is read in: the author's, the speech voice, the voice of men or
// of women, or the voice of one character.
enum class CorrectedVoice { Author, Speech, Male, Female, Character };

// One stretch handed to another voice: the stretch of paragraph `paragraph` (the document's line,
// counted from 0) that holds the character at `offset` of the line as the dialogue passes leave
// it, each character one byte of the program's code page.
struct Correction {
    std::size_t paragraph = 0;
    std::size_t offset = 0;
    CorrectedVoice voice = CorrectedVoice::Author;
    std::string character; // with CorrectedVoice::Character, its name in Windows-1251

    friend bool operator==(const Correction&, const Correction&) = default;
};

} // namespace sermora
