#pragma once

#include "document/Utf8.h"

#include <string>
#include <string_view>

namespace sermora {

// The single-byte code page of the texts the program works on, as iconv names it. The document
// and the dialogue passes only ever see bytes of it; conversion happens at the edges.
inline constexpr const char* kProgramCodePage = "WINDOWS-1251";

// Converts UTF-8 text to the program's code page. A character the code page lacks becomes a close
// equivalent where it has one, otherwise "?". Raises EConvertError for invalid UTF-8.
std::string Utf8ToProgramCodePage(std::string_view utf8);

// Converts text in the program's code page to UTF-8; the one byte the code page leaves undefined
// (0x98) becomes U+FFFD.
std::string ProgramCodePageToUtf8(std::string_view text);

} // namespace sermora
