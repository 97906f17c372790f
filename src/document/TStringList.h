#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sermora {

// An ordered, unsorted list of byte strings indexed from 0, as the document and the character name
// lists use it. Equal lines may repeat; bytes are stored as given and never converted. An index
// outside 0 to Count() - 1 raises EStringListError.
//
// The bytes live in blocks that the list owns, so a whole file can become a list without copying
// it (Assign), and a line replaced by one no longer than itself is overwritten where it stands:
// the marking passes, which keep or shorten lines, allocate nothing. Longer lines go to fresh
// block space; the list compacts itself when the space left behind exceeds what is in use.
class TStringList {
public:
    using Index = std::ptrdiff_t;

    TStringList() = default;
    TStringList(const TStringList& other);
    TStringList& operator=(const TStringList& other);
    TStringList(TStringList&&) noexcept = default;
    TStringList& operator=(TStringList&&) noexcept = default;
    ~TStringList() = default;

    Index Count() const noexcept { return static_cast<Index>(lines_.size()); }

    // A copy of line i.
    std::string Get(Index i) const { return std::string((*this)[i]); }

    // Line i without a copy; the view is valid until the list is next changed.
    std::string_view operator[](Index i) const;

    // Line i becomes `line`, which may be a view into this list; the other lines and the count stay.
    void Replace(Index i, std::string_view line);

    // Line i becomes the `size` bytes that fill(old, space) writes to `space`, given the line as
    // it was in `old`: a line is rebuilt in the list without a copy of it on the side. `fill`
    // must write all `size` bytes and change nothing in the list; if it throws, line i stays.
    template <typename Fill>
    void Rewrite(Index i, std::size_t size, Fill&& fill)
    {
        CheckIndex(i);
        char* space = Allocate(size);
        fill(lines_[static_cast<std::size_t>(i)], space);
        SetLine(i, {space, size});
    }

    void Add(std::string_view line);
    void Clear() noexcept;

    // Appends every line of `other`, in its order.
    void AddStrings(const TStringList& other);

    // Replaces the content by `lines`, views into `text`, which the list takes over: the reader
    // cuts a file's lines this way without copying their bytes.
    void Assign(std::unique_ptr<char[]> text, std::vector<std::string_view> lines);

private:
    static constexpr std::size_t kFirstBlockSize = 4 * 1024;

    void CheckIndex(Index i) const;
    char* Allocate(std::size_t size);
    // Points line i at `text`, fresh space of the list's blocks.
    void SetLine(Index i, std::string_view text);
    void CompactIfWasteful();

    // Each view points into one of blocks_, which the list owns and may write to.
    std::vector<std::string_view> lines_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* free_ = nullptr;       // unused space at the end of the newest allocation block
    std::size_t freeSize_ = 0;
    std::size_t nextBlockSize_ = kFirstBlockSize;
    std::size_t liveBytes_ = 0;  // bytes of the current lines
    std::size_t staleBytes_ = 0; // bytes of replaced lines still held in blocks
};

} // namespace sermora
