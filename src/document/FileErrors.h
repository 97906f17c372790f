#pragma once

#include "document/Errors.h"

#include <string>
#include <system_error>

namespace sermora {

// The file name as the file messages show it: made absolute against the working folder, without
// resolving links.
std::string AbsoluteFileName(const std::string& fileName);

// The system's text for the errno value `error`, in English whatever the locale, trimmed as the
// program's messages quote it.
std::string SystemErrorText(int error);

// The errno value `error` as a unit of the document reports a failure up: no error for 0.
inline std::error_code ErrnoCode(int error) noexcept
{
    return {error, std::generic_category()};
}

// "Cannot open file "<full path>". <system text>"
EFOpenError OpenError(const std::string& fileName, int error);

// "Cannot create file "<full path>". <system text>"
EFCreateError CreateError(const std::string& fileName, int error);

} // namespace sermora
