#pragma once

#include "dialogue/BookLayout.h"
#include "dialogue/VoiceSwitch.h"
#include "document/TStringList.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sermora {

// A paragraph of a hard-wrapped text read as one line: its lines joined with a blank between them,
// so that the line rules see every sentence whole, and the switches found in the joined text
// handed back line by line, at the places of the lines as they are.
class WrappedParagraph {
public:
    // Joins line `first` of `lines` and the lines that continue its paragraph (ContinuesParagraph),
    // at most kLongest bytes of them, into Text(). A continuation line goes in without its
    // indent; a line with one after it, without its trailing blanks. Tells whether any line
    // continues the first one; joins nothing when none does.
    bool Join(const TStringList& lines, TStringList::Index first, const HardWrap& wrap);

    // The joined text, valid until the next Join.
    std::string_view Text() const { return text_; }

    // Takes the switches found in the joined text, in the order of their positions. Each line of
    // the paragraph that starts in the speech voice opens with the speech tag, so that it reads
    // right on its own, and each one that gets a switch ends with the author voice, as the last
    // one does.
    void Spread(std::span<const VoiceSwitch> found);

    // Whether lines of the paragraph are left whose switches have not been handed out.
    bool Pending() const { return next_ < lineEnds_.size(); }

    // Appends the switches of the paragraph's next line.
    void AppendNextLine(std::vector<VoiceSwitch>& switches);

    // A paragraph longer than this is cut, the rest read as a paragraph of its own: the joined
    // text stays small whatever the file.
    static constexpr std::size_t kLongest = 1 << 16;

private:
    // Where a line's text begins in the joined one and in the line itself, and the line's length.
    struct Piece {
        std::size_t joined;
        std::size_t start;
        std::size_t lineSize;
    };

    std::string text_;
    std::vector<Piece> pieces_;
    std::vector<VoiceSwitch> switches_; // the lines' switches, one line after another
    std::vector<std::size_t> lineEnds_; // where each line's switches end in switches_
    std::size_t next_ = 0;
};

} // namespace sermora
