#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sermora {

// One iconv conversion descriptor from one encoding to another, closed when it goes out of scope.
// Raises EConvertError when the system has no such conversion.
class Iconv {
public:
    Iconv(const char* to, const char* from);
    ~Iconv();
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // Converts from the front of `input` into the `outLeft` bytes at `out`, removing what it has
    // converted from `input` and moving `out` past what it has written. Returns 0 once all of
    // `input` is converted; E2BIG when the output space ran out first; EILSEQ when `input` now
    // begins with a sequence the conversion cannot take (invalid in the source encoding or
    // missing in the target); EINVAL when it ends in an incomplete sequence.
    int Convert(std::string_view& input, char*& out, std::size_t& outLeft);

    // As Convert, appending to `output`, which grows as needed; never returns E2BIG.
    int Append(std::string_view& input, std::string& output);

private:
    void* cd_;
};

} // namespace sermora
