#pragma once

#include <string_view>

namespace sermora {

// The character reference that XML text and attribute values take in place of a character that
// markup gives a meaning to (& < > and the double quote that ends an attribute value); empty for
// every other byte.
constexpr std::string_view MarkupReference(char c)
{
    switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    default: return {};
    }
}

} // namespace sermora
