/*
 * Tells JPEG and PNG covers apart by their signature bytes and gives each type's MIME name.
 */
#include "books/CoverImage.h"

namespace sermora {

ImageType ImageTypeOf(std::string_view bytes)
{
    // Shorter or empty input matches neither signature and gives None.
    if (bytes.starts_with("\xFF\xD8\xFF"))
        return ImageType::Jpeg;
    if (bytes.starts_with("\x89PNG\r\n\x1A\n"))
        return ImageType::Png;
    return ImageType::None;
}

std::string_view MimeTypeOf(ImageType type)
{
    switch (type) {
    case ImageType::Jpeg: return "image/jpeg";
    case ImageType::Png: return "image/png";
    case ImageType::None: break;
    }
    return {};
}

} // namespace sermora
