#include "dialogue/Marking.h"

#include "dialogue/CharClasses.h"

#include <cstring>

namespace sermora {

namespace {

constexpr char kSpace = ' ';

// The position of the first member of `charClass` in `line`, or line.size() when it holds none.
std::size_t FindFirst(std::string_view line, const CharClass& charClass)
{
    std::size_t i = 0;
    while (i < line.size() && !charClass.Contains(static_cast<unsigned char>(line[i])))
        ++i;
    return i;
}

// What one line says about the dialogue dash, inlined into the loop of pass 1.
[[gnu::always_inline]] inline DashChar DashCharOf(std::string_view line)
{
    const std::size_t prefixEnd = FindFirst(line, StartChars);
    const std::size_t first = line.substr(0, prefixEnd).find_first_not_of(kSpace);
    if (first != std::string_view::npos)
        return static_cast<unsigned char>(line[first]);
    if (prefixEnd == line.size() && !line.empty())
        return kMatchesNoByte;
    return std::nullopt;
}

// A line that pass 2 changes byte by byte without changing its length. It is read from the
// document; only a line that does change is copied, once, into the reusable work buffer.
class LineEdit {
public:
    LineEdit(std::string_view line, std::string& work) : line_(line), work_(work) {}

    void Set(std::size_t pos, char c) { Fill(pos, 1, c); }
    void Fill(std::size_t pos, std::size_t count, char c)
    {
        if (!changed_) {
            work_.assign(line_);
            changed_ = true;
        }
        std::memset(work_.data() + pos, c, count);
    }

    bool Changed() const { return changed_; }
    std::string_view Result() const { return work_; }

private:
    std::string_view line_;
    std::string& work_;
    bool changed_ = false;
};

// Pass 2 over one document. DialogueSeen belongs to the whole run: once the prefix of any line
// has been marked, the inner dashes of that line and of every later line are marked too.
class DialogueMarker {
public:
    explicit DialogueMarker(DashChar dashChar)
    {
        // A dash that is itself a word character never counts as following a word, and
        // kMatchesNoByte matches nothing: in both cases there is no inner marking to do. The value
        // is taken once, through value_or: with a chain of conditions on the optional itself, the
        // optimiser may read an empty one's unset value, which memory checkers report.
        const int dash = dashChar.value_or(kMatchesNoByte);
        if (dash >= 0 && dash < kMatchesNoByte && !WordChars.Contains(static_cast<unsigned char>(dash))) {
            dash_ = static_cast<char>(dash);
            hasDash_ = true;
        }
    }

    void MarkLine(TStringList& lines, TStringList::Index i)
    {
        const std::string_view line = lines[i];
        if (line.empty())
            return;
        LineEdit edit(line, work_);
        const std::size_t firstWord = FindFirst(line, WordChars);
        MarkPrefix(line, firstWord, edit);
        if (hasDash_ && dialogueSeen_ && firstWord < line.size())
            MarkInnerDashes(line, firstWord, edit);
        if (edit.Changed())
            lines.Replace(i, edit.Result());
    }

private:
    void MarkPrefix(std::string_view line, std::size_t firstWord, LineEdit& edit)
    {
        for (std::size_t i = 0; i < firstWord; ++i) {
            if (line[i] != kSpace) {
                edit.Set(i, kMarker);
                dialogueSeen_ = true;
            }
        }
        // A line without any word character is all prefix; one of spaces only counts as
        // dialogue too, though it has nothing to mark.
        if (firstWord == line.size())
            dialogueSeen_ = true;
    }

    // Marks each dash whose nearest word character before it is followed by a clause-ending
    // punctuation mark. Instead of searching back from every dash, the walk remembers the nearest
    // word character and only looks back over the stretch since the previous dash, so the line is
    // read once whatever the number of dashes. Decisions read the line as loaded: the only mark
    // that could change one is a dash standing right after its word, which the walk notes.
    void MarkInnerDashes(std::string_view line, std::size_t firstWord, LineEdit& edit)
    {
        std::size_t word = firstWord;
        bool clauseEnds = word + 1 < line.size() && IsClauseEnd(line[word + 1]);
        std::size_t scannedTo = word + 1; // no dash before this position is left to visit
        while (scannedTo < line.size()) {
            const void* found = std::memchr(line.data() + scannedTo, dash_, line.size() - scannedTo);
            if (!found)
                return;
            const auto dash = static_cast<std::size_t>(static_cast<const char*>(found) - line.data());
            for (std::size_t k = dash; k > scannedTo;) {
                if (WordChars.Contains(static_cast<unsigned char>(line[--k]))) {
                    word = k;
                    clauseEnds = IsClauseEnd(line[word + 1]);
                    break;
                }
            }
            const std::size_t runEnd = DashRunEnd(line, dash);
            if (clauseEnds) {
                if (dash == word + 1) {
                    // The dash is the punctuation mark itself; once a marker, it no longer
                    // ends the clause for the dashes after it.
                    edit.Set(dash, kMarker);
                    clauseEnds = false;
                } else {
                    edit.Fill(dash, runEnd - dash, kMarker);
                }
            }
            scannedTo = runEnd;
        }
    }

    static bool IsClauseEnd(char c) { return ClauseEndChars.Contains(static_cast<unsigned char>(c)); }

    // The end of the run of dashes that begins at `start`. A line may hold a long row of dashes,
    // so whole blocks are compared first, in a form the compiler turns into vector code.
    std::size_t DashRunEnd(std::string_view line, std::size_t start) const
    {
        constexpr std::size_t kBlock = 64;
        const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
        const auto dash = static_cast<unsigned char>(dash_);
        std::size_t end = start + 1;
        while (line.size() - end >= kBlock) {
            unsigned char differs = 0;
            for (std::size_t k = 0; k < kBlock; ++k)
                differs |= static_cast<unsigned char>(bytes[end + k] ^ dash);
            if (differs != 0)
                break;
            end += kBlock;
        }
        while (end < line.size() && line[end] == dash_)
            ++end;
        return end;
    }

    bool hasDash_ = false;
    char dash_ = 0;
    bool dialogueSeen_ = false;
    std::string work_;
};

// The position of the first marker that another marker follows, or npos.
std::size_t FindMarkerPair(std::string_view line)
{
    std::size_t from = 0;
    while (from + 1 < line.size()) {
        const void* found = std::memchr(line.data() + from, kMarker, line.size() - from - 1);
        if (!found)
            break;
        const auto marker = static_cast<std::size_t>(static_cast<const char*>(found) - line.data());
        if (line[marker + 1] == kMarker)
            return marker;
        from = marker + 2;
    }
    return std::string_view::npos;
}

} // namespace

DashChar FindDashChar(const TStringList& lines)
{
    // The last line with something to say decides, so the search runs from the end.
    for (TStringList::Index i = lines.Count(); i-- > 0;) {
        if (const DashChar found = DashCharOf(lines[i]))
            return found;
    }
    return std::nullopt;
}

void MarkDialogue(TStringList& lines, DashChar dashChar)
{
    DialogueMarker marker(dashChar);
    for (TStringList::Index i = 0; i < lines.Count(); ++i)
        marker.MarkLine(lines, i);
}

void CollapseMarkers(TStringList& lines)
{
    std::string work;
    for (TStringList::Index i = 0; i < lines.Count(); ++i) {
        const std::string_view line = lines[i];
        const std::size_t pair = FindMarkerPair(line);
        if (pair == std::string_view::npos)
            continue;
        work.assign(line.substr(0, pair));
        work.append(line.substr(pair + 1));
        lines.Replace(i, work);
    }
}

} // namespace sermora
