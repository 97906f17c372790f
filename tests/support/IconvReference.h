#pragma once

// Decoding into the program's code page and encoding out of it by iconv, a run at a time, as the
// program once did: the reference that the tables of SingleByteCode, DecodeText and TextEncoder
// are checked against. Slow, but iconv's own tables are the standard's.

#include "document/DecodedText.h"
#include "document/Errors.h"
#include "document/Iconv.h"
#include "document/TextEncoder.h"
#include "document/Utf8.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sermora::reference {

// A decoded text as iconv gives it: the text in Windows-1251, its lines cut, and each foreign
// character with its line and its place there.
inline DecodedText IconvDecodeText(std::string_view file, TextEncoding encoding)
{
    DecodedText result;
    result.encoding = encoding;
    // Windows-1251 has no byte-order mark; for the others the mark is skipped and the text ends at
    // the ending NUL when there is one.
    const std::size_t mark = encoding == TextEncoding::Windows1251 ? 0 : ByteOrderMarkLength(file, encoding);
    result.byteOrderMark = mark > 0;
    std::string_view bytes = file.substr(mark, EndingNulOffset(file, encoding).value_or(file.size()) - mark);
    // Windows-1251 takes the whole file, overriding the cut just made.
    if (encoding == TextEncoding::Windows1251)
        bytes = file;
    // One output byte per character, so the input's size bounds the output; at least one byte is
    // allocated even for an empty file.
    auto text = std::make_unique<char[]>(std::max<std::size_t>(bytes.size(), 1));
    char* next = text.get();
    if (encoding == TextEncoding::Windows1251) {
        std::memcpy(next, bytes.data(), bytes.size());
        next += bytes.size();
    } else {
        const auto notText = [&] {
            return EConvertError("Line " + std::to_string(LineNumberAfter({text.get(), static_cast<std::size_t>(next - text.get())}))
                                 + " is not valid " + std::string(DisplayName(encoding)));
        };
        Iconv toWide("WCHAR_T", IconvName(encoding));
        Iconv fromWide("WINDOWS-1251", "WCHAR_T");
        std::size_t outLeft = bytes.size();
        std::vector<wchar_t> wide(4096);
        // Each pass fills at most 4096 wide characters, then writes as many of them as convert
        // into the output.
        while (!bytes.empty()) {
            char* wideOut = reinterpret_cast<char*>(wide.data());
            std::size_t wideLeft = wide.size() * sizeof(wchar_t);
            const int read = toWide.Convert(bytes, wideOut, wideLeft);
            std::string_view block(reinterpret_cast<const char*>(wide.data()),
                                   static_cast<std::size_t>(wideOut - reinterpret_cast<const char*>(wide.data())));
            // A stop of the second step leaves at the front of `block` a character without a
            // Windows-1251 code: it is recorded at its offset, written as kStandIn, and the
            // conversion resumes after it.
            for (int written; (written = fromWide.Convert(block, next, outLeft)) != 0;) {
                wchar_t code;
                std::memcpy(&code, block.data(), sizeof code);
                if (static_cast<char32_t>(code) > 0x10FFFF)
                    throw notText();
                result.foreign.push_back({0, static_cast<std::size_t>(next - text.get()), static_cast<char32_t>(code)});
                *next++ = kStandIn;
                --outLeft;
                block.remove_prefix(sizeof code);
            }
            // A bad or cut-off sequence ends decoding only after the block read so far is written,
            // so the error names the line reached.
            if (read == EILSEQ || read == EINVAL)
                throw notText();
        }
    }
    const char* const decoded = text.get();
    result.lines = CutTextLines(std::move(text), static_cast<std::size_t>(next - decoded));
    TStringList::Index line = 0;
    // Offsets rise with the list, so one forward walk over the lines turns each into a line and a
    // place within it.
    for (ForeignChar& c : result.foreign) {
        const char* at = decoded + c.position;
        while (at >= result.lines[line].data() + result.lines[line].size())
            ++line;
        c.line = line;
        c.position = static_cast<std::size_t>(at - result.lines[line].data());
    }
    return result;
}

// TextEncoder's work by iconv: text in the program's code page, its stand-ins the foreign
// characters of the cursor, and UTF-8 text, each in `target`.
class IconvEncoder {
public:
    explicit IconvEncoder(TextEncoding target)
        : target_(target), fromProgram_(IconvName(target), "WINDOWS-1251"), fromUtf8_(IconvName(target), "UTF-8")
    {
    }

    void Append(std::string_view text, ForeignCursor& cursor, std::string& out)
    {
        if (target_ == TextEncoding::Windows1251) {
            for (std::size_t at = text.find(kStandIn); at != std::string_view::npos; at = text.find(kStandIn, at + 1))
                if (const std::optional<char32_t> code = cursor.Next())
                    throw Unwritable(*code, InLine(cursor.Line()));
            out.append(text);
            return;
        }
        while (fromProgram_.Append(text, out) != 0) {
            if (text.front() == kStandIn) {
                const std::optional<char32_t> code = cursor.Next();
                if (!code && ByteOrderMark(target_).empty())
                    throw EConvertError("The byte 0x98 " + InLine(cursor.Line()) + " is no character of Windows-1251");
                const std::string utf8 = Utf8Of(code.value_or(0xFFFD));
                std::string_view rest = utf8;
                if (fromUtf8_.Append(rest, out) != 0)
                    throw Unwritable(code.value_or(0xFFFD), InLine(cursor.Line()));
            } else {
                // The refused byte is converted to UTF-8 only to name its character in the error.
                Iconv toUtf8("UTF-8", "WINDOWS-1251");
                std::string_view byte = text.substr(0, 1);
                std::string utf8;
                toUtf8.Append(byte, utf8);
                throw Unwritable(FirstUtf8Char(utf8).code, InLine(cursor.Line()));
            }
            // Steps past the byte just handled so conversion resumes after it.
            text.remove_prefix(1);
        }
    }

    void AppendUtf8(std::string_view utf8, std::string& out, std::string_view where)
    {
        if (fromUtf8_.Append(utf8, out) != 0) {
            if (FindInvalidUtf8(utf8) == 0)
                throw EConvertError("The text " + std::string(where) + " is not valid UTF-8");
            throw Unwritable(FirstUtf8Char(utf8).code, where);
        }
    }

    // The output is thrown away; only whether all of `utf8` converts counts.
    bool Has(std::string_view utf8)
    {
        std::string ignored;
        return fromUtf8_.Append(utf8, ignored) == 0;
    }

private:
    EConvertError Unwritable(char32_t code, std::string_view where) const
    {
        char number[16];
        // At least four hex digits: 0x44 gives U+0044, 0x1F600 gives U+1F600.
        std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(code));
        return EConvertError("The character \"" + Utf8Of(code) + "\" (" + number + ") " + std::string(where)
                             + " has no code in " + std::string(DisplayName(target_)));
    }

    TextEncoding target_;
    Iconv fromProgram_;
    Iconv fromUtf8_;
};

} // namespace sermora::reference
