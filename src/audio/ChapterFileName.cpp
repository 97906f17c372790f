#include "audio/ChapterFileName.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

namespace sermora {

namespace {

constexpr std::size_t kMaxNameBytes = 255;

enum class Treatment { Keep, Space, Drop };

// What becomes of a character in a file name: a control character, a line or paragraph separator
// and '/' would break the name or the listing it stands in, and a format character, invisible,
// could make it read as another (a right-to-left override turns "3gpj.ogg" around).
Treatment TreatmentOf(UChar32 c)
{
    if (c == '/' || c == 0x2028 || c == 0x2029)
        return Treatment::Space;
    switch (u_charType(c)) {
    case U_CONTROL_CHAR: return Treatment::Space;
    case U_FORMAT_CHAR: return Treatment::Drop;
    default: return Treatment::Keep;
    }
}

void AppendSpace(std::string& safe)
{
    if (!safe.empty() && safe.back() != ' ')
        safe += ' ';
}

// The title with every unsafe character a space and every format character gone, runs of spaces
// one, none at either end. A byte that begins no UTF-8 character stays as it is.
std::string SafeTitle(std::string_view title)
{
    std::string safe;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(title.data());
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(title.size(), INT32_MAX));
    for (std::int32_t at = 0; at < length;) {
        const std::int32_t start = at;
        UChar32 c;
        U8_NEXT(bytes, at, length, c);
        const std::string_view character = title.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(at - start));
        const Treatment treatment = c < 0 ? Treatment::Keep : TreatmentOf(c);
        if (treatment == Treatment::Space || character == " ")
            AppendSpace(safe);
        else if (treatment == Treatment::Keep)
            safe += character;
    }
    while (!safe.empty() && safe.back() == ' ')
        safe.pop_back();
    return safe;
}

// `text` cut to at most `bytes` bytes without splitting a UTF-8 character.
std::string_view CutAtCharacter(std::string_view text, std::size_t bytes)
{
    if (text.size() <= bytes)
        return text;
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

// `number` with leading zeros to the width of `count`, and at least three digits.
std::string NumberText(int number, int count)
{
    const std::size_t width = std::max<std::size_t>(3, std::to_string(count).size());
    std::string digits = std::to_string(number);
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), '0');
    return digits;
}

} // namespace

std::string ChapterFileName(int number, int count, std::string_view title, std::string_view extension)
{
    const std::string suffix = "." + std::string(extension);
    const std::string safe = SafeTitle(title);
    std::string name = NumberText(number, count);
    const std::string separator = " - ";
    const std::size_t room = kMaxNameBytes - name.size() - separator.size() - suffix.size();
    std::string_view cut = CutAtCharacter(safe, room);
    while (!cut.empty() && cut.back() == ' ')
        cut.remove_suffix(1);
    if (!cut.empty())
        name += separator + std::string(cut);
    return name + suffix;
}

} // namespace sermora
