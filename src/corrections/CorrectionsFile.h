#pragma once

#include "corrections/Correction.h"
#include "document/DecodedText.h"
#include "document/Errors.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sermora {

// The corrections of one document and what they were made for: the text's TextHash and the
// dialogue mode ("exact" or "book") whose passes the offsets count in.
struct CorrectionsFile {
    std::uint64_t textHash = 0;
    std::string mode;
    std::vector<Correction> corrections; // in order of paragraph and offset, no two at one place

    friend bool operator==(const CorrectionsFile&, const CorrectionsFile&) = default;
};

// Corrections that cannot be taken: "line N: reason", or why they do not fit the text.
class ECorrectionsError : public Exception {
public:
    using Exception::Exception;
};

// The bounds of a corrections file read back: its size in bytes, the bytes of a line, the
// corrections, a paragraph's number and an offset.
inline constexpr std::size_t kLongestCorrectionsFile = 8 << 20;
inline constexpr std::size_t kLongestCorrectionLine = 1024;
inline constexpr std::size_t kMostCorrections = 100'000;
inline constexpr std::size_t kLargestCorrectionNumber = 1'000'000'000;

// Puts `correction` among `corrections`, in order, in place of one at the same place.
void SetCorrection(std::vector<Correction>& corrections, Correction correction);

// The corrections as a text for the file, in UTF-8:
//     sermora-corrections 1
//     text 0123456789abcdef
//     mode book
//     12 40 male
//     14 0 character Наташа
// each correction a line of its paragraph counted from 1, its offset counted from 0, and its
// voice: author, speech, male, female, or character and the character's name.
std::string CorrectionsText(const CorrectionsFile& file);

// Reads what CorrectionsText writes: its first line, then the text's hash and the mode, then the
// corrections; blank lines and lines that open with "#" are passed over, a CR before the line
// break is dropped. Raises ECorrectionsError for a file or a line longer than its bounds, for
// more corrections than kMostCorrections, for any line it cannot read, and for two corrections
// at one place.
CorrectionsFile ReadCorrections(std::string_view utf8);

// Raises ECorrectionsError when the corrections were made for another text than `text` or in
// another mode than `mode`, or name a paragraph the text lacks or an offset past its end.
void CheckCorrectionsFor(const CorrectionsFile& file, const DecodedText& text, std::string_view mode);

} // namespace sermora
