#pragma once

#include "document/Errors.h"

#include <string>

namespace sermora {

// The file name as the file messages show it: made absolute against the working folder, without
// resolving links.
std::string AbsoluteFileName(const std::string& fileName);

// The system's text for the errno value `error`, in English whatever the locale, trimmed as the
// program's messages quote it.
std::string SystemErrorText(int error);

// "Cannot open file "<full path>". <system text>"
EFOpenError OpenError(const std::string& fileName, int error);

// "Cannot create file "<full path>". <system text>"
EFCreateError CreateError(const std::string& fileName, int error);

} // namespace sermora
