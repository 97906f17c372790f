#include "document/FileErrors.h"

#include "document/ErrorMessage.h"

#include <cstring>
#include <filesystem>
#include <system_error>

namespace sermora {

std::string AbsoluteFileName(const std::string& fileName)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(fileName, error);
    // Without a working folder (it was removed) the name is shown as given.
    return error ? fileName : absolute.string();
}

std::string SystemErrorText(int error)
{
    // strerror would follow the locale's language; the messages around the text are English.
    const char* text = strerrordesc_np(error);
    return text != nullptr ? TrimSystemText(text) : "Unknown error " + std::to_string(error);
}

EFOpenError OpenError(const std::string& fileName, int error)
{
    return EFOpenError("Cannot open file \"" + AbsoluteFileName(fileName) + "\". "
                       + SystemErrorText(error));
}

EFCreateError CreateError(const std::string& fileName, int error)
{
    return EFCreateError("Cannot create file \"" + AbsoluteFileName(fileName) + "\". "
                         + SystemErrorText(error));
}

} // namespace sermora
