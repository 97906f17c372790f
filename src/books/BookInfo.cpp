/*
 * Gathers what a book says of itself: YearIn finds the first standalone run of four digits, and
 * InfoText builds a title or name one UTF-8 character at a time, turning controls into a pending
 * blank and refusing all further text once a character would pass kBookInfoBytes.
 */
#include "books/BookInfo.h"

#include "document/Utf8.h"

namespace sermora {

std::string YearIn(std::string_view text)
{
    const auto digit = [&](std::size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
    // A match needs a non-digit or the text's edge on each side: "x1836y" gives "1836", "12345"
    // gives nothing; digit() is false past the end, so a run ending the text counts.
    for (std::size_t i = 0; i + 4 <= text.size(); ++i)
        if ((i == 0 || !digit(i - 1)) && digit(i) && digit(i + 1) && digit(i + 2) && digit(i + 3) && !digit(i + 4))
            return std::string(text.substr(i, 4));
    return {};
}

void InfoText::Append(std::string_view utf8)
{
    while (!utf8.empty() && !full_) {
        // A result of 0 for the first four bytes marks the leading byte as no character's start;
        // only that one byte goes and the scan carries on.
        if (FindInvalidUtf8(utf8.substr(0, 4)) == 0) {
            utf8.remove_prefix(1);
            continue;
        }
        const Utf8Char character = FirstUtf8Char(utf8);
        // C0 and C1 controls, DEL and the blank stand for a blank.
        if (character.code <= U' ' || (character.code >= 0x7F && character.code <= 0x9F))
            AppendBlank();
        else
            AppendCharacter(utf8.substr(0, character.length));
        utf8.remove_prefix(character.length);
    }
}

void InfoText::AppendListItem(std::string_view item)
{
    if (item.empty())
        return;
    if (!text_.empty()) {
        Append(",");
        AppendBlank();
    }
    Append(item);
}

void InfoText::AppendCharacter(std::string_view character)
{
    const std::size_t blank = blank_ ? 1 : 0;
    // The due blank counts toward the limit too; once full_ is set, Append ignores all later
    // input.
    if (text_.size() + blank + character.size() > kBookInfoBytes) {
        full_ = true;
        return;
    }
    if (blank_)
        text_ += ' ';
    blank_ = false;
    text_.append(character);
}

} // namespace sermora
