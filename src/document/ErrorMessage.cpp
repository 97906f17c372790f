/*
 * Turns failures and outside text into the program's message text. FailureMessage rethrows a
 * caught exception to read its message, and FailureText gives that message ErrorBoxText's full
 * stop. TrimSystemText folds a system's text onto one line, and EscapedText makes outside bytes
 * printable without losing any.
 */
#include "document/ErrorMessage.h"

#include "document/Utf8.h"

#include <new>
#include <utility>

namespace sermora {

std::string ErrorBoxText(std::string_view message)
{
    std::string text(message);
    // Compared as an unsigned byte: the last byte of any UTF-8 character beyond ASCII is above
    // 0x7F, so a message ending in a Cyrillic letter gets its full stop as well.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
        text += '.';
    return text;
}

std::string FailureMessage(std::exception_ptr failure)
{
    try {
        // Rethrowing is the only way to reach what an exception_ptr holds. std::bad_alloc is
        // caught before std::exception, which it derives from, so it gets its own message.
        std::rethrow_exception(std::move(failure));
    } catch (const std::bad_alloc&) {
        return "Out of memory";
    } catch (const std::exception& caught) {
        return caught.what();
    } catch (...) {
        return "Unknown failure";
    }
}

std::string FailureText(std::exception_ptr failure) { return ErrorBoxText(FailureMessage(std::move(failure))); }

namespace {

bool IsBlankOrControl(unsigned char c) { return c <= ' ' || c == 0x7F; }

bool IsControl(char32_t code)
{
    return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

void AppendByteEscapes(std::string_view bytes, std::string& out)
{
    constexpr char kDigits[] = "0123456789ABCDEF";
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        out.append("\\x").append(1, kDigits[value >> 4]).append(1, kDigits[value & 0xF]);
    }
}

} // namespace

std::string TrimSystemText(std::string_view text)
{
    std::string joined;
    joined.reserve(text.size());
    // Bytes at or above 0x80 pass, which keeps UTF-8 whole. Each run of line breaks and tabs
    // becomes one space, never a leading one, and other control bytes are dropped.
    for (unsigned char c : text) {
        if (c == '\n' || c == '\r' || c == '\t') {
            if (!joined.empty() && joined.back() != ' ')
                joined += ' ';
        } else if (c >= ' ' && c != 0x7F) {
            joined += static_cast<char>(c);
        }
    }
    // Blanks and full stops are trimmed in any mix, so "Busy. \n" becomes "Busy. " and then
    // "Busy".
    while (!joined.empty()
           && (IsBlankOrControl(static_cast<unsigned char>(joined.back())) || joined.back() == '.'))
        joined.pop_back();
    return joined;
}

std::string EscapedText(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    // Each round copies the valid run, then escapes the one byte FindInvalidUtf8 found and resumes
    // after it. So "a\xFFb" gives "a", the escape \xFF, and "b".
    while (!text.empty()) {
        const std::size_t invalid = FindInvalidUtf8(text);
        const std::string_view valid = text.substr(0, invalid);
        for (std::size_t at = 0; at < valid.size();) {
            const Utf8Char c = FirstUtf8Char(valid.substr(at));
            const std::string_view bytes = valid.substr(at, c.length);
            if (c.code == '\\')
                escaped += "\\\\";
            else if (IsControl(c.code))
                AppendByteEscapes(bytes, escaped);
            else
                escaped += bytes;
            at += c.length;
        }
        if (invalid == std::string_view::npos)
            break;
        AppendByteEscapes(text.substr(invalid, 1), escaped);
        text.remove_prefix(invalid + 1);
    }
    return escaped;
}

} // namespace sermora
