#include "document/ProgramText.h"

#include "document/LargeBuffer.h"
#include "document/Utf8.h"

#include <algorithm>
#include <cstring>

namespace sermora {

ProgramText::ProgramText(std::size_t expectedBytes)
    : windows1251_(SingleByteCodeOf(TextEncoding::Windows1251)),
      text_(AllocateLargeBuffer(std::max<std::size_t>(expectedBytes, 1))), capacity_(std::max<std::size_t>(expectedBytes, 1))
{
}

ProgramText::ProgramText(std::unique_ptr<char[]> buffer, std::size_t capacity)
    : windows1251_(SingleByteCodeOf(TextEncoding::Windows1251)), text_(std::move(buffer)), capacity_(capacity)
{
}

void ProgramText::Grow()
{
    const std::size_t capacity = std::max<std::size_t>(capacity_ * 2, 4096);
    auto text = AllocateLargeBuffer(capacity);
    std::memcpy(text.get(), text_.get(), size_);
    text_ = std::move(text);
    capacity_ = capacity;
}

bool ProgramText::DropLeading(char32_t code)
{
    if (foreign_.empty() || foreign_.front().position != 0 || foreign_.front().code != code)
        return false;
    std::memmove(text_.get(), text_.get() + 1, --size_);
    foreign_.erase(foreign_.begin());
    for (ForeignChar& c : foreign_)
        --c.position;
    return true;
}

DecodedText ProgramText::Take(std::size_t size) &&
{
    DecodedText result;
    char* const text = text_.get();
    // What the text does not fill of a buffer it was decoded over.
    ReleasePages(text + size, capacity_ - size);
    result.lines = CutTextLines(std::move(text_), size);
    // Sets the line and the position in it of each foreign character from its offset.
    TStringList::Index line = 0;
    for (ForeignChar& c : foreign_) {
        const char* at = text + c.position;
        while (at >= result.lines[line].data() + result.lines[line].size())
            ++line;
        c.line = line;
        c.position = static_cast<std::size_t>(at - result.lines[line].data());
    }
    result.foreign = std::move(foreign_);
    return result;
}

std::unique_ptr<char[]> ProgramText::TakeBackUtf8(std::size_t end) &&
{
    // From the last character back: no character is shorter in UTF-8 than here, so each is
    // written where the decoding has already read it.
    char* const text = text_.get();
    auto foreign = foreign_.rbegin();
    for (std::size_t at = size_; at-- > 0;) {
        const auto byte = static_cast<unsigned char>(text[at]);
        const char32_t code = byte < 0x80 ? byte : byte == static_cast<unsigned char>(kStandIn) ? (foreign++)->code
                                                                                                : windows1251_.CharOf(byte);
        const std::string utf8 = Utf8Of(code);
        end -= utf8.size();
        utf8.copy(text + end, utf8.size());
    }
    size_ = 0;
    foreign_.clear();
    return std::move(text_);
}

} // namespace sermora
