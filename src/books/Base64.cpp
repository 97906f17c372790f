/*
 * Decodes base64 by shifting 6 bits per character into `bits` and taking out a byte each time 8 or
 * more are held.
 */
#include "books/Base64.h"

namespace sermora {

namespace {

int ValueOf(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

std::optional<std::string> DecodeBase64(std::string_view text)
{
    std::string bytes;
    // Every 4 characters give 3 bytes.
    bytes.reserve(text.size() / 4 * 3);
    unsigned bits = 0;
    int held = 0;
    bool padded = false;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        if (c == '=') {
            padded = true;
            // After the first '=', any further base64 character fails the text.
            continue;
        }
        const int value = ValueOf(c);
        if (value < 0 || padded)
            return std::nullopt;
        bits = (bits << 6) | static_cast<unsigned>(value);
        held += 6;
        // For "TWE=", T (19) and W (22) give 12 bits and byte 'M' with 4 bits left, then E (4)
        // gives 'a' with 2 bits left. High bits shifted out of `bits` are never read, and the
        // leftover bits at the end are dropped.
        if (held >= 8) {
            held -= 8;
            bytes += static_cast<char>((bits >> held) & 0xFF);
        }
    }
    return bytes;
}

} // namespace sermora
