#pragma once

#include "document/LineKind.h"
#include "document/TStringList.h"
#include "document/TextEncoding.h"
#include "document/TextFile.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sermora {

// The byte that stands in a decoded line for a character the program's code page lacks: 0x98,
// the one byte Windows-1251 leaves undefined, so no character of the code page ever reads as
// one. The dialogue rules see it as they see any byte of no character class: not a space.
inline constexpr char kStandIn = '\x98';

// A character of the text that the program's code page lacks, and where its stand-in is.
struct ForeignChar {
    TStringList::Index line;
    std::size_t position; // of the stand-in in the line as decoded, while the line keeps its length
    char32_t code;

    friend bool operator==(const ForeignChar&, const ForeignChar&) = default;
};

// A text file made into the document the dialogue passes work on: lines in the program's code
// page, each character as its Windows-1251 byte, and the characters Windows-1251 lacks kept
// aside in document order, with a stand-in in their place. Windows-1251 text is its own bytes.
struct DecodedText {
    TStringList lines;
    std::vector<LineKind> kinds; // one for each line of a book that tells them; empty for plain text
    std::vector<ForeignChar> foreign;
    TextEncoding encoding = TextEncoding::Windows1251;
    bool byteOrderMark = false; // the file began with the byte-order mark of its encoding
};

// Decodes the bytes of a file in `encoding` and cuts them into lines as ReadTextLines does: the
// NUL character at EndingNulOffset ends the text, and a byte-order mark of a Unicode encoding is
// dropped.
// Windows-1251 bytes are taken as they are, byte-order mark included, without a copy. Raises
// EConvertError, naming the line, for bytes that are not text in `encoding`.
DecodedText DecodeText(FileContent content, TextEncoding encoding);

// A text decoded in the encoding its bytes proved to be in, and why, as DetectedEncoding says.
struct DetectedText {
    DecodedText text;
    std::string reason;
};

// Decodes a file whose text is UTF-8 when it is well-formed and else in a Russian code page, as
// DetectEncoding and DecodeText would: the UTF-8 is checked as it is decoded, in one pass, and a
// text that proves no UTF-8 gets its bytes back and is read in the code page
// DetectEncodingOfNonUtf8 tells.
DetectedText DecodeUtf8OrCodePage(FileContent content);

// Where the first NUL character of a file's text in `encoding` stands, in bytes from the start of
// the file: its first NUL byte; in UTF-16 and UTF-32, the first code unit after the byte-order
// mark whose bytes are all NUL. Nothing when the text has none.
std::optional<std::size_t> EndingNulOffset(std::string_view file, TextEncoding encoding);

// The number, counted from 1, of the line that the text after `before` belongs to, its lines
// ended as ReadTextLines ends them.
std::size_t LineNumberAfter(std::string_view before);

} // namespace sermora
