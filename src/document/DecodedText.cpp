#include "document/DecodedText.h"

#include "document/CodePage.h"
#include "document/Errors.h"
#include "document/Iconv.h"
#include "document/LargeBuffer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace sermora {

namespace {

// The bytes of one code unit of `encoding`.
std::size_t CodeUnitSize(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
        return 2;
    case TextEncoding::Utf32LE:
    case TextEncoding::Utf32BE:
        return 4;
    default:
        return 1;
    }
}

EConvertError NotText(TextEncoding encoding, std::string_view decodedBefore)
{
    return EConvertError("Line " + std::to_string(LineNumberAfter(decodedBefore)) + " is not valid "
                         + std::string(DisplayName(encoding)));
}

// Turns text of a Unicode encoding or KOI8-R into the program's code page, by iconv in two steps
// a block at a time: into the C library's wide characters, which checks that the text is
// well-formed, and from them into Windows-1251, which stops at each character that code page
// lacks; that one is kept aside and replaced by the stand-in. Going by wide characters keeps
// those stops cheap: a conversion straight from UTF-8 converts again, after each stop, all that
// it had taken in of its block.
class ProgramCodePageDecoder {
public:
    explicit ProgramCodePageDecoder(TextEncoding encoding)
        : encoding_(encoding), toWide_("WCHAR_T", IconvName(encoding)), fromWide_(kProgramCodePage, "WCHAR_T"),
          wide_(std::make_unique_for_overwrite<wchar_t[]>(kBlockChars))
    {
    }

    // Writes the converted text to `out`, which has room for as many bytes as `bytes` has (no
    // character takes less than one byte), and returns its length. The positions of the
    // foreign characters are offsets into `out`.
    std::size_t Decode(std::string_view bytes, char* out, std::vector<ForeignChar>& foreign)
    {
        char* next = out;
        std::size_t outLeft = bytes.size();
        while (!bytes.empty()) {
            char* wide = reinterpret_cast<char*>(wide_.get());
            std::size_t wideLeft = kBlockChars * sizeof(wchar_t);
            // E2BIG only says that the block is full.
            const int read = toWide_.Convert(bytes, wide, wideLeft);
            std::string_view block(reinterpret_cast<const char*>(wide_.get()),
                                   static_cast<std::size_t>(wide - reinterpret_cast<const char*>(wide_.get())));
            for (int written; (written = fromWide_.Convert(block, next, outLeft)) != 0;) {
                // The room for a byte per input byte never runs out.
                if (written != EILSEQ)
                    throw EConvertError("Text conversion failed");
                wchar_t code;
                std::memcpy(&code, block.data(), sizeof code);
                // iconv takes UTF-8 sequences beyond U+10FFFF, which Unicode has not.
                if (static_cast<char32_t>(code) > 0x10FFFF)
                    throw NotText(encoding_, {out, static_cast<std::size_t>(next - out)});
                foreign.push_back({0, static_cast<std::size_t>(next - out), static_cast<char32_t>(code)});
                *next++ = kStandIn;
                --outLeft;
                block.remove_prefix(sizeof code);
            }
            if (read == EILSEQ || read == EINVAL)
                throw NotText(encoding_, {out, static_cast<std::size_t>(next - out)});
        }
        return static_cast<std::size_t>(next - out);
    }

private:
    static constexpr std::size_t kBlockChars = 64 * 1024;

    TextEncoding encoding_;
    Iconv toWide_;
    Iconv fromWide_;
    std::unique_ptr<wchar_t[]> wide_;
};

// Sets the line and the position in it of each foreign character from its offset in `text`, whose
// lines `lines` holds.
void PlaceInLines(const char* text, const TStringList& lines, std::vector<ForeignChar>& foreign)
{
    TStringList::Index line = 0;
    for (ForeignChar& c : foreign) {
        const char* at = text + c.position;
        while (at >= lines[line].data() + lines[line].size())
            ++line;
        c.line = line;
        c.position = static_cast<std::size_t>(at - lines[line].data());
    }
}

} // namespace

DecodedText DecodeText(FileContent content, TextEncoding encoding)
{
    DecodedText result;
    result.encoding = encoding;
    if (encoding == TextEncoding::Windows1251) {
        result.lines = CutTextLines(std::move(content.data), content.size);
        return result;
    }
    std::string_view bytes(content.data.get(), content.size);
    const std::size_t mark = ByteOrderMarkLength(bytes, encoding);
    result.byteOrderMark = mark > 0;
    bytes = bytes.substr(mark, EndingNulOffset(bytes, encoding).value_or(bytes.size()) - mark);

    auto text = AllocateLargeBuffer(std::max<std::size_t>(bytes.size(), 1));
    const std::size_t size = ProgramCodePageDecoder(encoding).Decode(bytes, text.get(), result.foreign);
    // The file's bytes are done with before the lines are cut, which for a text of very many
    // lines takes more memory than the text itself.
    content.data.reset();
    const char* const decoded = text.get();
    result.lines = CutTextLines(std::move(text), size);
    PlaceInLines(decoded, result.lines, result.foreign);
    return result;
}

std::optional<std::size_t> EndingNulOffset(std::string_view file, TextEncoding encoding)
{
    const std::size_t unit = CodeUnitSize(encoding);
    if (unit == 1) {
        const std::size_t at = file.find('\0');
        return at == std::string_view::npos ? std::nullopt : std::optional(at);
    }
    for (std::size_t at = ByteOrderMarkLength(file, encoding); at + unit <= file.size(); at += unit)
        if (std::all_of(file.begin() + at, file.begin() + at + unit, [](char byte) { return byte == '\0'; }))
            return at;
    return std::nullopt;
}

std::size_t LineNumberAfter(std::string_view before)
{
    std::size_t line = 1;
    for (std::size_t at = 0; at < before.size(); ++at) {
        if (before[at] == '\n' && (at == 0 || before[at - 1] != '\r'))
            ++line;
        else if (before[at] == '\r')
            ++line;
    }
    return line;
}

} // namespace sermora
