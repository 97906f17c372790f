#include "document/DecodedText.h"

#include "document/EncodingDetection.h"
#include "document/Errors.h"
#include "document/Iconv.h"
#include "document/ProgramText.h"
#include "document/SingleByteCode.h"
#include "document/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <memory>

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

// Turns text of a Unicode encoding or KOI8-R into the program's code page. UTF-8 is checked
// and decoded in one pass, KOI8-R by table; UTF-16 and UTF-32 go by iconv into the C library's
// wide characters a block at a time, which checks them.
class ProgramCodePageDecoder {
public:
    ProgramCodePageDecoder(TextEncoding encoding, ProgramText& out) : encoding_(encoding), out_(out) {}

    void Decode(std::string_view bytes)
    {
        if (encoding_ == TextEncoding::Utf8) {
            if (DecodeUtf8Until(bytes, false) < bytes.size())
                throw NotTextHere();
        } else if (encoding_ == TextEncoding::Koi8R) {
            DecodeKoi8R(bytes);
        } else {
            DecodeWide(bytes);
        }
    }

    // Decodes UTF-8 up to the first byte that begins no well-formed character, or, when
    // `restorable`, up to the first character the code page drops without a trace, so that what
    // was decoded can be written back as it was; where it stopped.
    std::size_t DecodeUtf8Until(std::string_view bytes, bool restorable)
    {
        for (std::size_t at = 0; at < bytes.size();) {
            const auto lead = static_cast<unsigned char>(bytes[at]);
            if (lead < 0x80) {
                out_.AppendAscii(bytes[at++]);
                continue;
            }
            // Two bytes, as every Cyrillic letter takes: by far the most of a Russian text.
            if (lead >= 0xC2 && lead <= 0xDF && at + 1 < bytes.size()
                && (static_cast<unsigned char>(bytes[at + 1]) & 0xC0) == 0x80) {
                out_.AppendChar(static_cast<char32_t>((lead & 0x1F) << 6 | (bytes[at + 1] & 0x3F)));
                at += 2;
                continue;
            }
            const Utf8Char c = NextUtf8Char(bytes, at);
            if (c.length == 0 || (restorable && c.length == 4 && SingleByteCode::IsDropped(c.code)))
                return at;
            out_.AppendChar(c.code);
            at += c.length;
        }
        return bytes.size();
    }

private:
    static constexpr std::size_t kBlockChars = 64 * 1024;

    EConvertError NotTextHere() const { return NotText(encoding_, {out_.Data(), out_.Size()}); }

    void DecodeKoi8R(std::string_view bytes)
    {
        const SingleByteCode& koi8r = SingleByteCodeOf(TextEncoding::Koi8R);
        for (const char byte : bytes)
            out_.AppendChar(koi8r.CharOf(static_cast<unsigned char>(byte)));
    }

    void DecodeWide(std::string_view bytes)
    {
        Iconv toWide("WCHAR_T", IconvName(encoding_));
        const auto wide = std::make_unique_for_overwrite<wchar_t[]>(kBlockChars);
        while (!bytes.empty()) {
            char* end = reinterpret_cast<char*>(wide.get());
            std::size_t wideLeft = kBlockChars * sizeof(wchar_t);
            // E2BIG only says that the block is full.
            const int read = toWide.Convert(bytes, end, wideLeft);
            for (const wchar_t* c = wide.get(); c != reinterpret_cast<const wchar_t*>(end); ++c)
                out_.AppendChar(static_cast<char32_t>(*c));
            if (read == EILSEQ || read == EINVAL)
                throw NotTextHere();
        }
    }

    TextEncoding encoding_;
    ProgramText& out_;
};

// The text of a file in `encoding` after its byte-order mark of `mark` bytes, up to the NUL
// that ends it.
std::string_view TextAfterMark(std::string_view file, TextEncoding encoding, std::size_t mark)
{
    return file.substr(mark, EndingNulOffset(file, encoding).value_or(file.size()) - mark);
}

DecodedText Decoded(ProgramText&& text, TextEncoding encoding, bool byteOrderMark)
{
    const std::size_t size = text.Size();
    DecodedText result = std::move(text).Take(size);
    result.encoding = encoding;
    result.byteOrderMark = byteOrderMark;
    return result;
}

} // namespace

DecodedText DecodeText(FileContent content, TextEncoding encoding)
{
    if (encoding == TextEncoding::Windows1251) {
        DecodedText result;
        result.lines = CutTextLines(std::move(content.data), content.size);
        return result;
    }
    const std::string_view file(content.data.get(), content.size);
    const std::size_t mark = ByteOrderMarkLength(file, encoding);
    const std::string_view bytes = TextAfterMark(file, encoding, mark);
    // Decoded in place, behind what is still to be read: fresh memory for a second copy of a
    // large text would cost more than the decoding.
    ProgramText text(std::move(content.data), content.size);
    ProgramCodePageDecoder(encoding, text).Decode(bytes);
    return Decoded(std::move(text), encoding, mark > 0);
}

DetectedText DecodeUtf8OrCodePage(FileContent content)
{
    const std::string_view file(content.data.get(), content.size);
    const std::size_t mark = ByteOrderMarkLength(file, TextEncoding::Utf8);
    const std::string_view bytes = TextAfterMark(file, TextEncoding::Utf8, mark);
    ProgramText text(std::move(content.data), content.size);
    ProgramCodePageDecoder decoder(TextEncoding::Utf8, text);
    std::size_t stop = decoder.DecodeUtf8Until(bytes, true);
    // Past a character that leaves no trace, nothing could be written back: the rest is checked
    // before it is decoded.
    if (stop < bytes.size() && IsValidUtf8(bytes.substr(stop)))
        stop += decoder.DecodeUtf8Until(bytes.substr(stop), false);
    if (stop == bytes.size())
        return {Decoded(std::move(text), TextEncoding::Utf8, mark > 0), DetectedUtf8().reason};
    content.data = std::move(text).TakeBackUtf8(mark + stop);
    ByteOrderMark(TextEncoding::Utf8).substr(0, mark).copy(content.data.get(), mark);
    DetectedEncoding codePage = DetectEncodingOfNonUtf8(bytes);
    return {DecodeText(std::move(content), codePage.encoding), std::move(codePage.reason)};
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
