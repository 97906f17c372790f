#pragma once

#include "document/DecodedText.h"
#include "document/SingleByteCode.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace sermora {

// Text in the program's code page built a character at a time, as a decoder or a book reader
// makes it from Unicode: each character as its Windows-1251 byte by table, and one that code
// page lacks kept aside, in order, with the stand-in in its place.
class ProgramText {
public:
    // Room for `expectedBytes` is made at once; pages left unused take no memory.
    explicit ProgramText(std::size_t expectedBytes = 0);
    // Written over `buffer` from its start. As no character takes less than a byte, a decoder
    // reading text of `capacity` bytes from further on in it stays ahead of what it writes.
    ProgramText(std::unique_ptr<char[]> buffer, std::size_t capacity);

    // A character of ASCII, which is its own byte.
    void AppendAscii(char c)
    {
        if (size_ == capacity_)
            Grow();
        text_[size_++] = c;
    }

    void AppendChar(char32_t code)
    {
        const int byte = windows1251_.ByteOf(code);
        if (byte >= 0) {
            AppendAscii(static_cast<char>(byte));
        } else if (!SingleByteCode::IsDropped(code)) {
            foreign_.push_back({0, size_, code});
            AppendAscii(kStandIn);
        }
    }

    std::size_t Size() const { return size_; }
    // The text so far, valid until the next append.
    const char* Data() const { return text_.get(); }

    // Drops the first character when it is `code`, a character the code page lacks; whether
    // it did.
    bool DropLeading(char32_t code);

    // The first `size` bytes as lines, ended as ReadTextLines ends them, each foreign character
    // placed in its line; the rest, which must hold none, is dropped.
    DecodedText Take(std::size_t size) &&;

    // The buffer, with the text so far written back over it as the UTF-8 it was decoded from,
    // ending at `end`: for a text decoded over its own buffer from well-formed UTF-8 that ended
    // there, with no character dropped.
    std::unique_ptr<char[]> TakeBackUtf8(std::size_t end) &&;

private:
    void Grow();

    const SingleByteCode& windows1251_;
    std::unique_ptr<char[]> text_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    std::vector<ForeignChar> foreign_; // each at its offset in the text until Take
};

} // namespace sermora
