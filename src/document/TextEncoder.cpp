#include "document/TextEncoder.h"

#include "document/CodePage.h"
#include "document/Errors.h"
#include "document/Utf8.h"

#include <cstdio>
#include <cstring>

namespace sermora {

namespace {

// What Unicode writes for a byte that stood for no character.
constexpr char32_t kReplacementCharacter = 0xFFFD;

EConvertError Unwritable(char32_t code, TextEncoding target, std::string_view where)
{
    char number[16];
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
    if (next_ < foreign_.size() && foreign_[next_].line == line_)
        return foreign_[next_++].code;
    return std::nullopt;
}

TextEncoder::TextEncoder(TextEncoding target)
    : target_(target), fromProgram_(IconvName(target), kProgramCodePage), fromUtf8_(IconvName(target), "UTF-8")
{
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
    while (fromProgram_.Append(text, out) != 0) {
        if (text.front() == kStandIn) {
            const std::optional<char32_t> code = cursor.Next();
            if (!code && ByteOrderMark(target_).empty())
                throw EConvertError("The byte 0x98 " + InLine(cursor.Line()) + " is no character of Windows-1251");
            AppendForeign(code.value_or(kReplacementCharacter), out, InLine(cursor.Line()));
        } else {
            // A character of the program's code page that the target lacks.
            throw Unwritable(FirstUtf8Char(ProgramCodePageToUtf8(text.substr(0, 1))).code, target_,
                             InLine(cursor.Line()));
        }
        text.remove_prefix(1);
    }
}

void TextEncoder::AppendForeign(char32_t code, std::string& out, std::string_view where)
{
    const std::string utf8 = Utf8Of(code);
    std::string_view rest = utf8;
    if (fromUtf8_.Append(rest, out) != 0)
        throw Unwritable(code, target_, where);
}

void TextEncoder::AppendUtf8(std::string_view utf8, std::string& out, std::string_view where)
{
    if (fromUtf8_.Append(utf8, out) != 0) {
        if (FindInvalidUtf8(utf8) == 0)
            throw EConvertError("The text " + std::string(where) + " is not valid UTF-8");
        throw Unwritable(FirstUtf8Char(utf8).code, target_, where);
    }
}

bool TextEncoder::Has(std::string_view utf8)
{
    std::string ignored;
    return fromUtf8_.Append(utf8, ignored) == 0;
}

std::string InLine(TStringList::Index index)
{
    return "in line " + std::to_string(index + 1);
}

} // namespace sermora
