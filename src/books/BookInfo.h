#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sermora {

// What a book says of itself, for the tags of its sound: UTF-8, one line each, empty where the
// book does not say.
struct BookInfo {
    std::string title;
    std::string author; // all the authors, ", " between them
    std::string year;   // the four digits of the year the book was written or published
    std::string cover;  // the bytes of its cover, a JPEG or PNG image of at most kCoverBytes
};

// The bytes a title or an author may take: more than any real one needs, and a hostile book's
// whole text does not end up in a tag.
constexpr std::size_t kBookInfoBytes = 512;

// The first year of four digits in `text` ("1836" of "19 октября 1836 г."), or nothing.
std::string YearIn(std::string_view text);

// Gathers one title or name as a reader finds it, in pieces: runs of blanks and control
// characters become one space, bytes that are no UTF-8 are left out, and the text ends at the
// last whole character within kBookInfoBytes.
class InfoText {
public:
    void Append(std::string_view utf8);
    // A blank before the next text, as between the parts of a name.
    void AppendBlank() { blank_ = !text_.empty(); }
    // `item` after the ones before, ", " between them; nothing for an empty one.
    void AppendListItem(std::string_view item);
    bool Empty() const { return text_.empty(); }
    const std::string& Text() const { return text_; }

private:
    void AppendCharacter(std::string_view character);

    std::string text_;
    bool blank_ = false;
    bool full_ = false;
};

} // namespace sermora
