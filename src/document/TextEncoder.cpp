/*
 * Encodes the program's Windows-1251 text into a target encoding. The constructor fills a table
 * with each byte's encoding in the target, and Append copies from it byte by byte, going to
 * AppendUnencoded at any byte without an entry. A kStandIn byte marks a foreign character, whose
 * code the ForeignCursor yields in order for its current line; StartLine only moves forward, so
 * lines are visited in increasing index order.
 */
#include "document/TextEncoder.h"

#include "document/Errors.h"
#include "document/SingleByteCode.h"
#include "document/Utf8.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace sermora {

namespace {

// What Unicode writes for a byte that stood for no character.
constexpr char32_t kReplacementCharacter = 0xFFFD;

EConvertError Unwritable(char32_t code, TextEncoding target, std::string_view where)
{
    // Room for "U+" and up to eight hex digits.
    char number[16];
    // Fewer than four digits are padded: 0x41 gives "U+0041".
    std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(code));
    return EConvertError("The character \"" + Utf8Of(code) + "\" (" + number + ") " + std::string(where)
                         + " has no code in " + std::string(DisplayName(target)));
}

} // namespace

void ForeignCursor::StartLine(TStringList::Index index)
{
    line_ = index;
    while (next_ < foreign_.size() && foreign_[next_].line < index)
        ++next_;
}

std::optional<char32_t> ForeignCursor::Next()
{
    // Only entries of the current line are given; past them, Next yields nothing.
    if (next_ < foreign_.size() && foreign_[next_].line == line_)
        return foreign_[next_++].code;
    return std::nullopt;
}

TextEncoder::TextEncoder(TextEncoding target) : target_(target)
{
    const SingleByteCode& program = SingleByteCodeOf(TextEncoding::Windows1251);
    for (unsigned byte = 0; byte < 256; ++byte) {
        const char32_t code = program.CharOf(static_cast<unsigned char>(byte));
        std::string encoded;
        // Bytes the code page leaves undefined, or that the target cannot encode, keep length 0
        // and so take the slow path in Append.
        if (code == SingleByteCode::kNone || !AppendChar(code, encoded))
            continue;
        Encoded& entry = fromProgram_[byte];
        encoded.copy(entry.bytes, encoded.size());
        entry.length = static_cast<std::uint8_t>(encoded.size());
        longest_ = std::max(longest_, encoded.size());
    }
}

bool TextEncoder::AppendChar(char32_t code, std::string& out) const
{
    // Writes `value` as `bytes` bytes, most significant first when big-endian.
    const auto unit = [&](char32_t value, std::size_t bytes, bool bigEndian) {
        for (std::size_t k = 0; k < bytes; ++k) {
            const std::size_t shift = 8 * (bigEndian ? bytes - 1 - k : k);
            out += static_cast<char>((value >> shift) & 0xFF);
        }
    };
    switch (target_) {
    case TextEncoding::Windows1251:
    case TextEncoding::Koi8R: {
        const int byte = SingleByteCodeOf(target_).ByteOf(code);
        if (byte >= 0)
            out += static_cast<char>(byte);
        // A tag character counts as written even though no byte is added.
        return byte >= 0 || SingleByteCode::IsDropped(code);
    }
    case TextEncoding::Utf8: out += Utf8Of(code); return true;
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: {
        const bool bigEndian = target_ == TextEncoding::Utf16BE;
        if (code < 0x10000) {
            unit(code, 2, bigEndian);
        } else {
            // A surrogate pair: U+1F600 less 0x10000 is 0xF600, giving 0xD83D and 0xDE00.
            unit(0xD800 + ((code - 0x10000) >> 10), 2, bigEndian);
            unit(0xDC00 + ((code - 0x10000) & 0x3FF), 2, bigEndian);
        }
        return true;
    }
    case TextEncoding::Utf32LE:
    case TextEncoding::Utf32BE: unit(code, 4, target_ == TextEncoding::Utf32BE); return true;
    }
    // Reached by no enumerator the switch lists.
    return false;
}

void TextEncoder::Append(std::string_view text, ForeignCursor& cursor, std::string& out)
{
    if (target_ == TextEncoding::Windows1251) {
        // The text's own bytes; only a foreign character has none here.
        for (std::size_t at = text.find(kStandIn); at != std::string_view::npos; at = text.find(kStandIn, at + 1))
            if (const std::optional<char32_t> code = cursor.Next())
                throw Unwritable(*code, target_, InLine(cursor.Line()));
        out.append(text);
        return;
    }
    // Each entry is copied whole, four bytes, and the end moved by its length: room for the
    // longest entry of every byte, and for the last copy's spare bytes.
    std::size_t used = out.size();
    // Ten bytes to UTF-8 with longest_ 3 reserve 10 * 3 + 4 = 34 bytes; each copy may spill spare
    // bytes past `used`, which the next copy or the final resize drops.
    out.resize(used + text.size() * longest_ + sizeof(Encoded::bytes));
    for (std::size_t at = 0; at < text.size(); ++at) {
        const Encoded& entry = fromProgram_[static_cast<unsigned char>(text[at])];
        if (entry.length == 0) {
            // The string is cut back to its real end before the slow path appends to it, then
            // regrown for the `text.size() - at - 1` bytes still to come.
            out.resize(used);
            AppendUnencoded(text.substr(at), cursor, out);
            used = out.size();
            out.resize(used + (text.size() - at - 1) * longest_ + sizeof(Encoded::bytes));
            continue;
        }
        std::memcpy(out.data() + used, entry.bytes, sizeof entry.bytes);
        used += entry.length;
    }
    out.resize(used);
}

void TextEncoder::AppendUnencoded(std::string_view text, ForeignCursor& cursor, std::string& out) const
{
    // Only the first byte of `text` is handled here.
    if (text.front() != kStandIn) {
        // A character of the program's code page that the target lacks.
        throw Unwritable(SingleByteCodeOf(TextEncoding::Windows1251).CharOf(static_cast<unsigned char>(text.front())),
                         target_, InLine(cursor.Line()));
    }
    const std::optional<char32_t> code = cursor.Next();
    if (!code && ByteOrderMark(target_).empty())
        throw EConvertError("The byte 0x98 " + InLine(cursor.Line()) + " is no character of Windows-1251");
    AppendForeign(code.value_or(kReplacementCharacter), out, InLine(cursor.Line()));
}

void TextEncoder::AppendForeign(char32_t code, std::string& out, std::string_view where) const
{
    if (!AppendChar(code, out))
        throw Unwritable(code, target_, where);
}

void TextEncoder::AppendUtf8(std::string_view utf8, std::string& out, std::string_view where) const
{
    // Valid UTF-8 into a UTF-8 target is copied whole, without decoding.
    if (target_ == TextEncoding::Utf8 && IsValidUtf8(utf8)) {
        out.append(utf8);
        return;
    }
    for (std::size_t at = 0; at < utf8.size();) {
        const Utf8Char c = NextUtf8Char(utf8, at);
        // A length of 0 marks a sequence that is not valid UTF-8.
        if (c.length == 0)
            throw EConvertError("The text " + std::string(where) + " is not valid UTF-8");
        if (!AppendChar(c.code, out))
            throw Unwritable(c.code, target_, where);
        at += c.length;
    }
}

// True when every character decodes and the target can encode it; empty text is true.
bool TextEncoder::Has(std::string_view utf8) const
{
    std::string ignored;
    for (std::size_t at = 0; at < utf8.size();) {
        const Utf8Char c = NextUtf8Char(utf8, at);
        if (c.length == 0 || !AppendChar(c.code, ignored))
            return false;
        at += c.length;
    }
    return true;
}

std::string InLine(TStringList::Index index)
{
    return "in line " + std::to_string(index + 1);
}

} // namespace sermora
