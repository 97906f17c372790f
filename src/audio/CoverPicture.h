#pragma once

#include <string>
#include <string_view>

namespace sermora {

// A cover image as an Ogg file's METADATA_BLOCK_PICTURE comment: a FLAC picture block of the
// front cover, in base64. Empty for bytes that are no JPEG or PNG image.
std::string FlacPictureBlockBase64(std::string_view image);

} // namespace sermora
