// The dialogue passes on any lines with any voice names. An input is the author's name and the
// speech voice's name, each a length byte and that many bytes, then the lines, each ending in LF;
// CR and NUL end a line too, as no line of a document holds them.

#include "FuzzInput.h"
#include "ProcessingChecks.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

using sermora::TStringList;
using sermora::fuzz::TakeName;

TStringList TakeLines(std::string_view input)
{
    TStringList lines;
    while (!input.empty()) {
        const std::size_t end = input.find_first_of(std::string_view("\n\r\0", 3));
        lines.Add(input.substr(0, end));
        input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string_view author = TakeName(input);
    const std::string_view speech = TakeName(input);
    const TStringList document = TakeLines(input);
    sermora::fuzz::CheckExactProcessing(document, author, speech);
    sermora::fuzz::CheckBookProcessing(document, author, speech);
    sermora::fuzz::CheckBookSpeakers(document);
    return 0;
}
