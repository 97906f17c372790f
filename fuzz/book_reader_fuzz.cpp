// Any bytes as a book: told apart by DetectBookFormat, and read as a FictionBook (plain or in a
// zip archive) and as an EPUB book. A reader either fails with its own error or gives lines that
// the passes can take: one kind for each line, no line break inside one, UTF-8 text.

#include "FuzzCheck.h"

#include "books/BookErrors.h"
#include "books/BookReader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

using sermora::BookFormat;

// Small bounds, so that a run spends its time on the markup, not on unpacking.
constexpr sermora::BookLimits kLimits{.maxBytes = 1 << 20, .maxEntries = 64, .maxDepth = 64};

void CheckRead(std::string_view bytes, BookFormat format)
{
    try {
        const sermora::BookText book = sermora::ReadBook(bytes, format, kLimits);
        const sermora::DecodedText& text = book.text;
        FUZZ_CHECK(text.kinds.size() == static_cast<std::size_t>(text.lines.Count()), "one kind for each line");
        FUZZ_CHECK(text.encoding == sermora::TextEncoding::Utf8, "a book's text is UTF-8");
        FUZZ_CHECK(text.lines.Count() > 0, "a book that is read gives lines");
        FUZZ_CHECK(!text.lines[text.lines.Count() - 1].empty(), "no empty line ends a book");
        for (sermora::TStringList::Index i = 0; i < text.lines.Count(); ++i) {
            const std::string_view line = text.lines[i];
            FUZZ_CHECK(line.find_first_of("\r\n", 0) == std::string_view::npos, "no line break inside a line");
            FUZZ_CHECK(line.empty() || (line.front() != ' ' && line.back() != ' '), "lines are trimmed");
        }
        for (const sermora::ForeignChar& c : text.foreign)
            FUZZ_CHECK(c.line < text.lines.Count() && c.position < text.lines[c.line].size(),
                       "each foreign character stands in its line");
    } catch (const sermora::EBookError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        sermora::DetectBookFormat(bytes, kLimits);
    } catch (const sermora::EBookError&) {
    }
    CheckRead(bytes, BookFormat::Fb2);
    CheckRead(bytes, BookFormat::Epub);
    return 0;
}
