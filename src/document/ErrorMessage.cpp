#include "document/ErrorMessage.h"

namespace sermora {

std::string ErrorBoxText(std::string_view message)
{
    std::string text(message);
    // Compared as an unsigned byte: the last byte of any UTF-8 character beyond ASCII is above
    // 0x7F, so a message ending in a Cyrillic letter gets its full stop as well.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
        text += '.';
    return text;
}

namespace {

bool IsBlankOrControl(unsigned char c) { return c <= ' ' || c == 0x7F; }

} // namespace

std::string TrimSystemText(std::string_view text)
{
    std::string joined;
    joined.reserve(text.size());
    for (unsigned char c : text) {
        if (c == '\n' || c == '\r' || c == '\t') {
            if (!joined.empty() && joined.back() != ' ')
                joined += ' ';
        } else if (c >= ' ' && c != 0x7F) {
            joined += static_cast<char>(c);
        }
    }
    while (!joined.empty()
           && (IsBlankOrControl(static_cast<unsigned char>(joined.back())) || joined.back() == '.'))
        joined.pop_back();
    return joined;
}

} // namespace sermora
