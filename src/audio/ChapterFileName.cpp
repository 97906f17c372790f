#include "audio/ChapterFileName.h"

#include <cstdio>

namespace sermora {

namespace {

constexpr std::size_t kMaxNameBytes = 255;

bool IsUnsafe(unsigned char c) { return c < 0x20 || c == 0x7F || c == '/'; }

// The title with every unsafe byte a space, runs of spaces one, none at either end.
std::string SafeTitle(std::string_view title)
{
    std::string safe;
    for (const char c : title) {
        const char taken = IsUnsafe(static_cast<unsigned char>(c)) ? ' ' : c;
        if (taken == ' ' && (safe.empty() || safe.back() == ' '))
            continue;
        safe += taken;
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

} // namespace

std::string ChapterFileName(int number, std::string_view title, std::string_view extension)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d", number);
    const std::string suffix = "." + std::string(extension);
    const std::string safe = SafeTitle(title);
    std::string name = digits;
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
