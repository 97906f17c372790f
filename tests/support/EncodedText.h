#pragma once

// Helpers for the tests of text in several encodings: file content made from readable UTF-8
// lines, and conversions for the expected results, by iconv as the program itself converts.

#include "document/Iconv.h"
#include "document/TextEncoding.h"
#include "document/TextFile.h"

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sermora::test {

// `text` converted from one encoding to another; the test's own texts always convert.
inline std::string Converted(std::string_view text, TextEncoding from, TextEncoding to)
{
    if (from == to)
        return std::string(text);
    Iconv converter(IconvName(to), IconvName(from));
    std::string out;
    if (converter.Append(text, out) != 0)
        throw std::runtime_error("test text does not convert to " + std::string(DisplayName(to)));
    return out;
}

inline std::string FromUtf8(std::string_view utf8, TextEncoding to)
{
    return Converted(utf8, TextEncoding::Utf8, to);
}

// The bytes of a file of `lines`, each followed by CR LF, in `encoding`, after `prefix` (such
// as a byte-order mark).
inline std::string FileBytes(const std::vector<std::string>& utf8Lines, TextEncoding encoding,
                             std::string_view prefix = "")
{
    std::string utf8;
    for (const std::string& line : utf8Lines)
        utf8 += line + "\r\n";
    return std::string(prefix) + FromUtf8(utf8, encoding);
}

inline FileContent ContentOf(std::string_view bytes)
{
    FileContent content;
    content.size = bytes.size();
    content.data = std::make_unique<char[]>(bytes.size() + 1);
    std::memcpy(content.data.get(), bytes.data(), bytes.size());
    return content;
}

} // namespace sermora::test
