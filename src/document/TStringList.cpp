#include "document/TStringList.h"

#include "document/Errors.h"
#include "document/LargeBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace sermora {

namespace {

// Blocks double in size from the first (kFirstBlockSize) to the last, so that a list built line by line takes few
// of them and a large document's new lines land in blocks big enough for huge pages: on fresh
// memory, faulting in 4 KiB pages one by one costs more than all the dialogue passes together.
constexpr std::size_t kLastBlockSize = 64 * 1024 * 1024;

// Replaced lines are only given back by a compaction, which copies every line once; it runs when
// the space they hold exceeds both this and the space in use, so its cost stays proportional to
// the bytes written before it.
constexpr std::size_t kCompactionThreshold = 1024 * 1024;

} // namespace

TStringList::TStringList(const TStringList& other)
{
    AddStrings(other);
}

TStringList& TStringList::operator=(const TStringList& other)
{
    if (this != &other) {
        TStringList copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void TStringList::ThrowIndexError(Index i)
{
    throw EStringListError(i);
}

std::size_t TStringList::LongLength(Index i) const
{
    return longLengths_.at(i);
}

void TStringList::SetWord(Index i, const char* bytes, std::size_t size)
{
    std::uint64_t& word = lines_[static_cast<std::size_t>(i)];
    if ((word & kLongLength) == kLongLength)
        longLengths_.erase(i);
    word = NewLineWord(i, bytes, size);
}

void TStringList::CheckAddressable(const char* block, std::size_t size)
{
    // Memory at addresses beyond what a line's word holds cannot be used.
    if ((reinterpret_cast<std::uintptr_t>(block) + size) >> kAddressBits != 0)
        throw std::bad_alloc();
}

char* TStringList::AddBlock(std::unique_ptr<char[]> block, std::size_t size)
{
    CheckAddressable(block.get(), size);
    blocks_.push_back(std::move(block));
    return blocks_.back().get();
}

char* TStringList::Allocate(std::size_t size)
{
    if (size == 0)
        return nullptr;
    if (size > freeSize_) {
        // A line longer than a quarter of the last block gets a block of its own; the others
        // share blocks, which grow until each holds at least four lines of this size, so that
        // the blocks stay few however the lines come.
        if (size > kLastBlockSize / 4)
            return AddBlock(AllocateLargeBuffer(size), size);
        while (nextBlockSize_ < 4 * size)
            nextBlockSize_ *= 2;
        free_ = AddBlock(AllocateLargeBuffer(nextBlockSize_), nextBlockSize_);
        freeSize_ = nextBlockSize_;
        nextBlockSize_ = std::min(2 * nextBlockSize_, kLastBlockSize);
    }
    char* space = free_;
    free_ += size;
    freeSize_ -= size;
    return space;
}

void TStringList::Replace(Index i, std::string_view text)
{
    CheckIndex(i);
    const std::string_view line = View(i);
    if (text.size() <= line.size()) {
        // The line's bytes belong to one of our blocks, so they may be overwritten; memmove,
        // because `text` may be a view into this very line.
        if (!text.empty())
            std::memmove(const_cast<char*>(line.data()), text.data(), text.size());
        staleBytes_ += line.size() - text.size();
        liveBytes_ -= line.size() - text.size();
        SetWord(i, line.data(), text.size());
        return;
    }
    // The blocks stay where they are as space is made, so `text` may be a view into the list.
    char* space = Allocate(text.size());
    std::memcpy(space, text.data(), text.size());
    SetLine(i, space, text.size());
}

void TStringList::SetLine(Index i, const char* bytes, std::size_t size)
{
    const std::size_t old = View(i).size();
    staleBytes_ += old;
    liveBytes_ += size;
    liveBytes_ -= old;
    SetWord(i, bytes, size);
    CompactIfWasteful();
}

void TStringList::Add(std::string_view text)
{
    char* space = Allocate(text.size());
    if (!text.empty())
        std::memcpy(space, text.data(), text.size());
    lines_.push_back(NewLineWord(Count(), space, text.size()));
    liveBytes_ += text.size();
}

void TStringList::Clear() noexcept
{
    lines_.clear();
    blocks_.clear();
    longLengths_.clear();
    free_ = nullptr;
    freeSize_ = 0;
    nextBlockSize_ = kFirstBlockSize;
    liveBytes_ = 0;
    staleBytes_ = 0;
}

void TStringList::AddStrings(const TStringList& other)
{
    if (&other == this) {
        const TStringList copy(other);
        AddStrings(copy);
        return;
    }
    Reserve(Count() + other.Count());
    for (Index i = 0; i < other.Count(); ++i)
        Add(other.View(i));
}

void TStringList::Reserve(Index count)
{
    const std::size_t before = lines_.capacity();
    lines_.reserve(static_cast<std::size_t>(count));
    // Fresh room for many lines is backed by huge pages: it is filled at once, by a reader.
    if (lines_.capacity() != before)
        AdviseHugePages(lines_.data() + lines_.size(), (lines_.capacity() - lines_.size()) * sizeof(std::uint64_t));
}

void TStringList::Hold(std::unique_ptr<char[]> text, std::size_t size)
{
    // Everything that may throw comes before the old content is given up.
    TStringList held;
    held.AddBlock(std::move(text), size);
    *this = std::move(held);
}

void TStringList::CompactIfWasteful()
{
    if (staleBytes_ <= kCompactionThreshold || staleBytes_ <= liveBytes_)
        return;
    auto compacted = AllocateLargeBuffer(liveBytes_);
    CheckAddressable(compacted.get(), liveBytes_);
    char* next = compacted.get();
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const std::string_view line = View(static_cast<Index>(i));
        if (line.empty()) {
            lines_[i] = 0;
            continue;
        }
        std::memcpy(next, line.data(), line.size());
        lines_[i] = NewLineWord(static_cast<Index>(i), next, line.size());
        next += line.size();
    }
    blocks_.clear();
    blocks_.push_back(std::move(compacted));
    free_ = nullptr;
    freeSize_ = 0;
    staleBytes_ = 0;
}

} // namespace sermora
