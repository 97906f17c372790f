#include "books/BookInfo.h"

#include "document/Utf8.h"

namespace sermora {

void InfoText::Append(std::string_view utf8)
{
    while (!utf8.empty() && !full_) {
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
