#include "dialogue/BookParagraph.h"

#include "dialogue/BookText.h"

namespace sermora {

bool WrappedParagraph::Join(const TStringList& lines, TStringList::Index first, const HardWrap& wrap)
{
    text_.clear();
    pieces_.clear();
    switches_.clear();
    lineEnds_.clear();
    next_ = 0;
    std::size_t start = 0;
    for (TStringList::Index i = first;; ++i) {
        const std::string_view line = lines[i];
        const bool more = text_.size() + line.size() < kLongest && i + 1 < lines.Count() &&
                          ContinuesParagraph(wrap, line, lines[i + 1]);
        if (!more && i == first)
            return false;
        const std::size_t end = more ? TextEnd(line) : line.size();
        pieces_.push_back({text_.size(), start, line.size()});
        text_.append(line.substr(start, end - start));
        if (!more)
            return true;
        text_ += ' ';
        start = FirstNonBlank(lines[i + 1]);
    }
}

void WrappedParagraph::Spread(std::span<const VoiceSwitch> found)
{
    // The switch whose voice goes on, and carries its speaker into the next line.
    VoiceSwitch current{0, Voice::Author};
    for (std::size_t line = 0; line < pieces_.size(); ++line) {
        const Piece& piece = pieces_[line];
        const bool last = line + 1 == pieces_.size();
        // The blank that joins a line to the one before belongs to that line's start.
        const std::size_t owned = last ? std::string_view::npos : pieces_[line + 1].joined - 1;
        const std::size_t lineStart = switches_.size();
        if (line > 0 && current.voice == Voice::Speech)
            switches_.push_back({piece.start, Voice::Speech, false, current.speaker});
        for (; !found.empty() && found.front().position < owned; found = found.subspan(1)) {
            const std::size_t position = found.front().position;
            const std::size_t at = piece.start + (position > piece.joined ? position - piece.joined : 0);
            // A switch on the joining blank and one at the line's first byte fall on one place:
            // the later one holds.
            if (switches_.size() > lineStart && switches_.back().position == at)
                switches_.pop_back();
            current = found.front();
            current.position = at;
            switches_.push_back(current);
        }
        if (!last && switches_.size() > lineStart)
            switches_.push_back({piece.lineSize, Voice::Author});
        lineEnds_.push_back(switches_.size());
    }
}

void WrappedParagraph::AppendNextLine(std::vector<VoiceSwitch>& switches)
{
    const auto begin = switches_.begin();
    switches.insert(switches.end(), begin + static_cast<std::ptrdiff_t>(next_ == 0 ? 0 : lineEnds_[next_ - 1]),
                    begin + static_cast<std::ptrdiff_t>(lineEnds_[next_]));
    ++next_;
}

} // namespace sermora
