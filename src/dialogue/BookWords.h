#pragma once

// Word lists of the book mode, written in UTF-8 and kept as the Windows-1251 bytes of the
// document, converted when compiling.

#include <array>
#include <cstddef>
#include <string_view>

namespace sermora {

// Blank-separated lowercase Russian words; any byte but a Cyrillic letter or a space stops the
// compilation.
template <std::size_t N>
class Cp1251Words {
public:
    consteval explicit Cp1251Words(const char (&utf8)[N])
    {
        for (std::size_t i = 0; i + 1 < N; ++i) {
            const auto lead = static_cast<unsigned char>(utf8[i]);
            if (lead == ' ') {
                bytes_[size_++] = ' ';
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
    }

    // Whether `test` holds for any of the words.
    template <typename Test>
    constexpr bool Any(Test&& test) const
    {
        const std::string_view all(bytes_.data(), size_);
        for (std::size_t from = 0; from < all.size();) {
            std::size_t end = all.find(' ', from);
            if (end == std::string_view::npos)
                end = all.size();
            if (test(all.substr(from, end - from)))
                return true;
            from = end + 1;
        }
        return false;
    }

    constexpr bool Contains(std::string_view word) const
    {
        return Any([word](std::string_view listed) { return listed == word; });
    }

private:
    std::array<char, N> bytes_{};
    std::size_t size_ = 0;
};

} // namespace sermora
