#pragma once

#include "document/DecodedText.h"
#include "document/TextEncoding.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sermora {

// Hands out the foreign characters of a decoded text line by line, in order, as the stand-ins of
// each line are written. The dialogue passes keep the order of a line's characters and replace
// none by a stand-in, so the k-th stand-in still written in a line holds the place of its k-th
// foreign character still kept.
class ForeignCursor {
public:
    explicit ForeignCursor(const std::vector<ForeignChar>& foreign) : foreign_(foreign) {}

    // Moves to the line at `index`; lines are taken in document order.
    void StartLine(TStringList::Index index);
    TStringList::Index Line() const { return line_; }

    // The next foreign character of the current line, or nothing when it has no more.
    std::optional<char32_t> Next();

private:
    const std::vector<ForeignChar>& foreign_;
    std::size_t next_ = 0;
    TStringList::Index line_ = 0;
};

// Writes text in an encoding: text in the program's code page, whose stand-ins become the
// foreign characters they hold the place of, and UTF-8 text such as markup and voice names. A
// character the encoding lacks is never replaced: it raises EConvertError, naming where it is.
class TextEncoder {
public:
    explicit TextEncoder(TextEncoding target);

    TextEncoding Target() const { return target_; }

    // Appends `text`, in the program's code page, to `out`; each stand-in takes the next foreign
    // character of the cursor's line. A stand-in without one is the byte 0x98 of a Windows-1251
    // text, which that code page leaves undefined: it is copied into Windows-1251, becomes
    // U+FFFD, the replacement character, in Unicode (as ProgramCodePageToUtf8 makes it), and is
    // refused in KOI8-R.
    void Append(std::string_view text, ForeignCursor& cursor, std::string& out);

    // Appends `utf8` to `out`; `where` says where it comes from in the message of a failure, such
    // as "in the speech voice's name".
    void AppendUtf8(std::string_view utf8, std::string& out, std::string_view where) const;

    // Whether the encoding has every character of `utf8`.
    bool Has(std::string_view utf8) const;

private:
    // What a byte of the program's code page is written as in the target, by table; a length
    // of 0 for the stand-in and for a character the target lacks.
    struct Encoded {
        char bytes[4];
        std::uint8_t length;
    };

    // Appends `code` in the target; false when the target lacks it.
    bool AppendChar(char32_t code, std::string& out) const;
    void AppendForeign(char32_t code, std::string& out, std::string_view where) const;
    // Handles the byte at the front of `text` that has no entry of its own in the table.
    void AppendUnencoded(std::string_view text, ForeignCursor& cursor, std::string& out) const;

    TextEncoding target_;
    std::array<Encoded, 256> fromProgram_{};
    std::size_t longest_ = 1; // the longest entry of the table
};

// "in line N", N counted from 1, for the messages of TextEncoder.
std::string InLine(TStringList::Index index);

} // namespace sermora
