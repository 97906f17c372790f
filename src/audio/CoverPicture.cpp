/*
 * Builds the FLAC picture block from the image's type and bytes, every length big-endian, and
 * base64-encodes it with libavutil.
 */
#include "audio/CoverPicture.h"

#include "books/CoverImage.h"

#include <cstdint>
#include <limits>

extern "C" {
#include <libavutil/base64.h>
}

namespace sermora {

namespace {

// The value's four bytes, highest first: 0x01020304 appends 01 02 03 04.
void AppendBigEndian(std::string& block, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        block += static_cast<char>((value >> shift) & 0xFF);
}

} // namespace

std::string FlacPictureBlockBase64(std::string_view image)
{
    const ImageType type = ImageTypeOf(image);
    // Unknown image bytes and oversized images both give an empty string.
    if (type == ImageType::None || image.size() > std::numeric_limits<std::uint32_t>::max() / 2)
        return {};
    const std::string_view mime = MimeTypeOf(type);
    std::string block;
    AppendBigEndian(block, 3); // the front cover
    AppendBigEndian(block, static_cast<std::uint32_t>(mime.size()));
    block.append(mime);
    AppendBigEndian(block, 0); // no description
    for (int i = 0; i < 4; ++i)
        AppendBigEndian(block, 0); // width, height, depth and colours: not told
    AppendBigEndian(block, static_cast<std::uint32_t>(image.size()));
    block.append(image);
    std::string text(AV_BASE64_SIZE(block.size()), '\0');
    av_base64_encode(text.data(), static_cast<int>(text.size()), reinterpret_cast<const std::uint8_t*>(block.data()),
                     static_cast<int>(block.size()));
    // AV_BASE64_SIZE counts a terminating NUL, so the text is cut at it: a 3-byte block needs 5,
    // giving 4 characters.
    text.resize(text.find('\0'));
    return text;
}

} // namespace sermora
