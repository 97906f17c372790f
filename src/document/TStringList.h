#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sermora {

// An ordered, unsorted list of byte strings indexed from 0, as the document and the character name
// lists use it. Equal lines may repeat; bytes are stored as given and never converted. An index
// outside 0 to Count() - 1 raises EStringListError.
//
// The bytes live in blocks that the list owns, so a whole file can become a list without copying
// it (Hold and AddHeld), and a line replaced by one no longer than itself is overwritten where it
// stands: the marking passes, which keep or shorten lines, allocate nothing. Longer lines go to
// fresh block space; the list compacts itself when the space left behind exceeds what is in use.
// Each line costs one 64-bit word besides its bytes, so that a text of very many short lines
// takes little more memory than the text itself.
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
    std::string_view operator[](Index i) const
    {
        CheckIndex(i);
        return View(i);
    }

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
        fill(View(i), space);
        SetLine(i, space, size);
    }

    void Add(std::string_view line);
    void Clear() noexcept;

    // Appends every line of `other`, in its order.
    void AddStrings(const TStringList& other);

    // Makes room for `count` lines in all, so that adding them moves none of the others.
    void Reserve(Index count);

    // Replaces the content by no lines and `text`, which the list takes over for AddHeld: the
    // reader cuts a file's lines this way without copying their bytes.
    void Hold(std::unique_ptr<char[]> text, std::size_t size);

    // Appends `line`, a view into the text given to the last Hold, as it stands there.
    void AddHeld(std::string_view line)
    {
        lines_.push_back(NewLineWord(Count(), line.data(), line.size()));
        liveBytes_ += line.size();
    }

private:
    // A line is one word: the address of its bytes in the upper kAddressBits, which hold every
    // address of a process on the systems the program runs on (AddBlock makes sure), and its
    // length below. The length of a line too long for its bits is kept aside, by the line's index.
    static constexpr int kAddressBits = 48;
    static constexpr int kLengthBits = 64 - kAddressBits;
    static constexpr std::uint64_t kLongLength = (std::uint64_t{1} << kLengthBits) - 1;

    static constexpr std::size_t kFirstBlockSize = 4 * 1024;

    std::string_view View(Index i) const
    {
        const std::uint64_t word = lines_[static_cast<std::size_t>(i)];
        const std::uint64_t length = word & kLongLength;
        return {reinterpret_cast<const char*>(static_cast<std::uintptr_t>(word >> kLengthBits)),
                length == kLongLength ? LongLength(i) : static_cast<std::size_t>(length)};
    }
    std::size_t LongLength(Index i) const;
    // The word of a new line i, whose `size` bytes are at `bytes`.
    std::uint64_t NewLineWord(Index i, const char* bytes, std::size_t size)
    {
        if (size >= kLongLength) [[unlikely]]
            longLengths_[i] = size;
        return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(bytes)) << kLengthBits
               | std::min<std::uint64_t>(size, kLongLength);
    }
    // Line i becomes the `size` bytes at `bytes`.
    void SetWord(Index i, const char* bytes, std::size_t size);

    void CheckIndex(Index i) const
    {
        if (i < 0 || i >= Count()) [[unlikely]]
            ThrowIndexError(i);
    }
    [[noreturn]] static void ThrowIndexError(Index i);
    static void CheckAddressable(const char* block, std::size_t size);
    // Makes `block` of `size` bytes the list's; its start.
    char* AddBlock(std::unique_ptr<char[]> block, std::size_t size);
    char* Allocate(std::size_t size);
    // Points line i at `size` bytes at `bytes`, fresh space of the list's blocks.
    void SetLine(Index i, const char* bytes, std::size_t size);
    void CompactIfWasteful();

    std::vector<std::uint64_t> lines_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::unordered_map<Index, std::size_t> longLengths_;
    char* free_ = nullptr;       // unused space at the end of the newest allocation block
    std::size_t freeSize_ = 0;
    std::size_t nextBlockSize_ = kFirstBlockSize;
    std::size_t liveBytes_ = 0;  // bytes of the current lines
    std::size_t staleBytes_ = 0; // bytes of replaced lines still held in blocks
};

} // namespace sermora
