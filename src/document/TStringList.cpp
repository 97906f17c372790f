#include "document/TStringList.h"

#include "document/Errors.h"
#include "document/LargeBuffer.h"

#include <algorithm>
#include <cstring>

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

void TStringList::CheckIndex(Index i) const
{
    if (i < 0 || i >= Count())
        throw EStringListError(i);
}

std::string_view TStringList::operator[](Index i) const
{
    CheckIndex(i);
    return lines_[static_cast<std::size_t>(i)];
}

char* TStringList::Allocate(std::size_t size)
{
    if (size == 0)
        return nullptr;
    if (size > freeSize_) {
        // A line longer than a quarter of the next block gets a block of its own, so that the
        // space left in the current one is not given up for it.
        if (size > nextBlockSize_ / 4) {
            blocks_.push_back(AllocateLargeBuffer(size));
            return blocks_.back().get();
        }
        blocks_.push_back(AllocateLargeBuffer(nextBlockSize_));
        free_ = blocks_.back().get();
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
    std::string_view& line = lines_[static_cast<std::size_t>(i)];
    if (text.size() <= line.size()) {
        // The line's bytes belong to one of our blocks, so they may be overwritten; memmove,
        // because `text` may be a view into this very line.
        if (!text.empty())
            std::memmove(const_cast<char*>(line.data()), text.data(), text.size());
        staleBytes_ += line.size() - text.size();
        liveBytes_ -= line.size() - text.size();
        line = line.substr(0, text.size());
        return;
    }
    char* space = Allocate(text.size());
    std::memcpy(space, text.data(), text.size());
    SetLine(i, {space, text.size()});
}

void TStringList::SetLine(Index i, std::string_view text)
{
    std::string_view& line = lines_[static_cast<std::size_t>(i)];
    staleBytes_ += line.size();
    liveBytes_ += text.size();
    liveBytes_ -= line.size();
    line = text;
    CompactIfWasteful();
}

void TStringList::Add(std::string_view text)
{
    char* space = Allocate(text.size());
    if (!text.empty())
        std::memcpy(space, text.data(), text.size());
    lines_.emplace_back(space, text.size());
    liveBytes_ += text.size();
}

void TStringList::Clear() noexcept
{
    lines_.clear();
    blocks_.clear();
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
    lines_.reserve(lines_.size() + other.lines_.size());
    for (std::string_view line : other.lines_)
        Add(line);
}

void TStringList::Assign(std::unique_ptr<char[]> text, std::vector<std::string_view> lines)
{
    // Everything that may throw comes before the old content is given up.
    std::vector<std::unique_ptr<char[]>> blocks;
    if (text)
        blocks.push_back(std::move(text));
    std::size_t bytes = 0;
    for (std::string_view line : lines)
        bytes += line.size();
    Clear();
    lines_ = std::move(lines);
    blocks_ = std::move(blocks);
    liveBytes_ = bytes;
}

void TStringList::CompactIfWasteful()
{
    if (staleBytes_ <= kCompactionThreshold || staleBytes_ <= liveBytes_)
        return;
    auto compacted = AllocateLargeBuffer(liveBytes_);
    char* next = compacted.get();
    for (std::string_view& line : lines_) {
        if (line.empty()) {
            line = {};
            continue;
        }
        std::memcpy(next, line.data(), line.size());
        line = {next, line.size()};
        next += line.size();
    }
    blocks_.clear();
    blocks_.push_back(std::move(compacted));
    free_ = nullptr;
    freeSize_ = 0;
    staleBytes_ = 0;
}

} // namespace sermora
