#pragma once

// Word lists of the book mode, written in UTF-8 and kept as the Windows-1251 bytes of the
// document, converted when compiling.

#include <array>
#include <cstddef>
#include <string_view>

namespace sermora {

// Blank-separated lowercase Russian words, which may hold a hyphen ("кто-то"); any other byte but
// a Cyrillic letter or a space stops the compilation.
template <std::size_t N>
class Cp1251Words {
public:
    consteval explicit Cp1251Words(const char (&utf8)[N])
    {
        for (std::size_t i = 0; i + 1 < N; ++i) {
            const auto lead = static_cast<unsigned char>(utf8[i]);
            if (lead == ' ' || lead == '-') {
                bytes_[size_++] = static_cast<char>(lead);
                continue;
            }
            if ((lead & 0xE0) != 0xC0 || i + 2 >= N)
                throw "only Cyrillic letters and spaces";
            const unsigned code = ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3Fu);
            if (code == 0x451)
                bytes_[size_++] = '\xB8';
            else if (code >= 0x430 && code <= 0x44F)
                bytes_[size_++] = static_cast<char>(code - 0x430 + 0xE0);
            else
                throw "only lowercase Cyrillic letters";
        }
        IndexWords();
    }

    // Whether `test` holds for any of the words.
    template <typename Test>
    constexpr bool Any(Test&& test) const
    {
        for (std::size_t i = 0; i < count_; ++i)
            if (test(Word(i)))
                return true;
        return false;
    }

    // A binary search among the words of the same first letter: the lists are looked up at every
    // remark dash of a book.
    constexpr bool Contains(std::string_view word) const
    {
        const std::size_t letter = word.empty() ? kLetters : LetterOf(word.front());
        if (letter == kLetters)
            return false;
        std::size_t low = firstOf_[letter];
        std::size_t high = firstOf_[letter + 1];
        while (low < high) {
            const std::size_t middle = (low + high) / 2;
            if (Less(Word(middle), word))
                low = middle + 1;
            else
                high = middle;
        }
        return low < count_ && !Less(word, Word(low)) && Word(low).size() == word.size();
    }

private:
    // The first letters a word may have, ё and а to я, in the order of their bytes.
    static constexpr std::size_t kLetters = 33;

    static constexpr std::size_t LetterOf(char c)
    {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0xB8)
            return 0;
        return b >= 0xE0 ? b - 0xE0 + 1 : kLetters;
    }

    struct Entry {
        std::size_t offset;
        std::size_t size;
    };

    constexpr std::string_view Word(std::size_t i) const { return {bytes_.data() + words_[i].offset, words_[i].size}; }

    // The order of the bytes as unsigned values, compared here rather than by a call: the words
    // are short, and mostly differ in their first bytes.
    static constexpr bool Less(std::string_view a, std::string_view b)
    {
        const std::size_t common = a.size() < b.size() ? a.size() : b.size();
        for (std::size_t i = 0; i < common; ++i)
            if (a[i] != b[i])
                return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
        return a.size() < b.size();
    }

    // Finds the words and sorts them, by their bytes as unsigned values.
    consteval void IndexWords()
    {
        for (std::size_t from = 0; from < size_;) {
            std::size_t end = from;
            while (end < size_ && bytes_[end] != ' ')
                ++end;
            if (end != from)
                words_[count_++] = {from, end - from};
            from = end + 1;
        }
        for (std::size_t i = 1; i < count_; ++i)
            for (std::size_t j = i; j > 0 && Less(Word(j), Word(j - 1)); --j) {
                const Entry moved = words_[j];
                words_[j] = words_[j - 1];
                words_[j - 1] = moved;
            }
        for (std::size_t letter = 0, i = 0; letter <= kLetters; ++letter) {
            while (i < count_ && LetterOf(Word(i).front()) < letter)
                ++i;
            firstOf_[letter] = i;
        }
    }

    std::array<char, N> bytes_{};
    std::size_t size_ = 0;
    std::array<Entry, N / 2 + 1> words_{};
    std::size_t count_ = 0;
    // Where the words of each first letter begin; those of no letter begin at the end.
    std::array<std::size_t, kLetters + 1> firstOf_{};
};

} // namespace sermora
