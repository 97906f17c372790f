#pragma once

// The benchmarks' made-up novel as a FictionBook in UTF-8.

#include "RussianText.h"

#include "document/CodePage.h"

#include <cstdint>
#include <string>

namespace sermora::bench {

// The novel as a FictionBook of about `bytes` in UTF-8: a section with its title every 40
// paragraphs. The prose holds no markup characters to escape.
inline std::string FictionBookNovel(std::int64_t bytes)
{
    const std::string text = RussianText(3).Generate(static_cast<std::size_t>(bytes));
    std::string book = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FictionBook "
                       "xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\"><body>\n";
    int paragraphs = 0;
    for (std::size_t at = 0; at < text.size() && book.size() < static_cast<std::size_t>(bytes);) {
        const std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos)
            break;
        const std::string line = ProgramCodePageToUtf8(text.substr(at, end - at));
        at = end + 2;
        if (paragraphs++ % 40 == 0)
            book += (paragraphs > 1 ? "</section>\n" : "") + std::string("<section><title><p>Глава ")
                    + std::to_string(paragraphs / 40 + 1) + "</p></title>\n";
        book += "<p>" + line + "</p>\n";
    }
    return book + "</section>\n</body>\n</FictionBook>\n";
}

} // namespace sermora::bench
