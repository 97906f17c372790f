#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sermora {

// A chapter mark in a sound file of several chapters: where its sound starts, counted in samples
// at the rate the sound was rendered at, and its title.
struct SoundChapter {
    std::uint64_t start = 0;
    std::string title; // UTF-8
};

// What a sound file tells of itself, where its format holds it; empty texts, a track of 0, no
// cover and no chapters are left out. Texts are UTF-8.
struct SoundTags {
    std::string title;  // the chapter's in a file of one chapter, the book's in a file of the book
    std::string artist; // the book's author
    int track = 0;
    std::string album;  // the book's title
    std::string year;
    std::string cover;  // the bytes of a JPEG or PNG image, the file's attached picture
    std::vector<SoundChapter> chapters;
    // Tags of the program's own, by name, written as text tags where the format holds them.
    std::map<std::string, std::string> extra;
};

} // namespace sermora
