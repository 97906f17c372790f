#pragma once

#include <cstddef>
#include <string_view>

namespace sermora {

// The images a book's cover is taken in, told by their first bytes.
enum class ImageType { None, Jpeg, Png };

ImageType ImageTypeOf(std::string_view bytes);

// "image/jpeg", "image/png"; empty for None.
std::string_view MimeTypeOf(ImageType type);

// The bytes a cover may take: more than a book's cover needs, and a hostile book's picture does
// not end up whole in every sound file.
constexpr std::size_t kCoverBytes = 8 * 1024 * 1024;

} // namespace sermora
