#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sermora {

// The bytes of base64 text, as a FictionBook holds its images: blanks and line breaks between
// the characters are skipped. Nothing for text that is not base64.
std::optional<std::string> DecodeBase64(std::string_view text);

} // namespace sermora
