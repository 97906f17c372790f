#pragma once

// Reading a fuzz input's fields from its front.

#include <cstddef>
#include <string_view>

namespace sermora::fuzz {

// Takes a name from the front of `input`: a length byte and that many bytes (fewer at the end).
inline std::string_view TakeName(std::string_view& input)
{
    if (input.empty())
        return {};
    const std::size_t length = static_cast<unsigned char>(input.front());
    const std::string_view name = input.substr(1, length);
    input.remove_prefix(1 + name.size());
    return name;
}

} // namespace sermora::fuzz
