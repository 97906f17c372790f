// Making any bytes speakable in any encoding and mode. An input is a control byte (its two low
// bits pick the input encoding: Windows-1251, UTF-8, KOI8-R or UTF-16LE; bit 2 the book mode),
// the author's and the speech voice's name, each a length byte and that many bytes, then the
// file's bytes. Bytes that are not text in the encoding may only be refused; text must give
// well-formed SSML whatever it and the names hold; text that Windows-1251 can hold must give the
// Windows-1251 run, re-encoded; and the book mode must keep every character of UTF-8 text. The
// decoding must be iconv's, as the tests' reference makes it.

#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "IconvReference.h"
#include "SsmlPieces.h"

#include "dialogue/BookMode.h"
#include "dialogue/VoiceTags.h"
#include "document/CodePage.h"
#include "document/DecodedText.h"
#include "document/Errors.h"
#include "document/Iconv.h"
#include "speakable/SpeakableText.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace sermora;
using fuzz::TakeName;

FileContent ContentOf(std::string_view bytes)
{
    FileContent content;
    content.size = bytes.size();
    content.data = std::make_unique<char[]>(bytes.size() + 1);
    std::memcpy(content.data.get(), bytes.data(), bytes.size());
    return content;
}

std::vector<std::string> OutputLines(DecodedText text, const SpeakableOptions& options)
{
    std::vector<std::string> lines;
    MakeSpeakable(text, options, [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

void CheckSsml(const DecodedText& text, DialogueMode mode, std::string_view author, std::string_view speech)
{
    if (!IsValidUtf8(author) || !IsValidUtf8(speech))
        return;
    std::string ssml;
    for (const std::string& line : OutputLines(text, {mode, OutputFormat::Ssml, std::nullopt, std::string(author),
                                                      std::string(speech)}))
        ssml.append(line).append("\r\n");
    const test::ParsedSsml parsed = test::ParseSsml(ssml);
    FUZZ_CHECK(parsed.error.empty(), "the SSML output is well-formed SSML of voice elements");
    FUZZ_CHECK(parsed.lines.size() == static_cast<std::size_t>(text.lines.Count()), "each line is a body line");
}

// Text that Windows-1251 holds: the Windows-1251 run of its lines, each re-encoded.
void CheckWindows1251Run(const DecodedText& text, DialogueMode mode)
{
    if (!text.foreign.empty() || text.encoding == TextEncoding::Windows1251)
        return;
    TStringList windows = text.lines;
    (mode == DialogueMode::Exact ? ProcessDialogues : ProcessBookDialogues)(windows, "A", "S", {});
    const std::vector<std::string> output = OutputLines(text, {mode, OutputFormat::Sapi, std::nullopt, "A", "S"});
    FUZZ_CHECK(output.size() == static_cast<std::size_t>(windows.Count()), "the run keeps the lines");
    Iconv toOutput(IconvName(text.encoding), kProgramCodePage);
    for (TStringList::Index i = 0; i < windows.Count(); ++i) {
        std::string line(windows[i]);
        // The text had no em dash of its own in KOI8-R, which writes the switches' dashes as hyphens.
        if (text.encoding == TextEncoding::Koi8R)
            for (char& c : line)
                c = c == '\x97' ? '-' : c;
        std::string expected = i == 0 && text.byteOrderMark ? std::string(ByteOrderMark(text.encoding)) : "";
        std::string_view rest = line;
        FUZZ_CHECK(toOutput.Append(rest, expected) == 0, "the run's lines are text of the input's encoding");
        FUZZ_CHECK(output[static_cast<std::size_t>(i)] == expected, "the output is the Windows-1251 run, re-encoded");
    }
}

// The book mode only puts tags in: without them, each line of UTF-8 text is what it was.
void CheckBookKeepsText(const DecodedText& text, std::string_view utf8)
{
    if (text.encoding != TextEncoding::Utf8 || text.byteOrderMark || utf8.find("<voice") != std::string_view::npos)
        return;
    const std::vector<std::string> output = OutputLines(text, {DialogueMode::Book, OutputFormat::Sapi, std::nullopt, "A", "S"});
    std::string joined;
    for (std::string line : output) {
        for (const std::string& tag : {VoiceTag("A"), VoiceTag("S")})
            for (std::size_t at; (at = line.find(tag)) != std::string::npos;)
                line.erase(at, tag.size());
        joined.append(line).append("\n");
    }
    // The text's lines, each ended by LF: CR LF, a lone CR and a lone LF each end one.
    const std::string_view file = utf8.substr(0, utf8.find('\0'));
    std::string original;
    for (std::size_t at = 0; at < file.size(); ++at) {
        if (file[at] != '\r') {
            original += file[at];
            continue;
        }
        original += '\n';
        if (at + 1 < file.size() && file[at + 1] == '\n')
            ++at;
    }
    if (!original.empty() && original.back() != '\n')
        original += '\n';
    FUZZ_CHECK(joined == original, "the book mode keeps every character in its place");
}

// The tables decode as iconv does: the same lines and foreign characters, or the same refusal.
void CheckDecodedAsIconv(const DecodedText& text, std::string_view input, TextEncoding encoding)
{
    const DecodedText expected = reference::IconvDecodeText(input, encoding);
    FUZZ_CHECK(text.lines.Count() == expected.lines.Count(), "the text has the lines iconv gives");
    for (TStringList::Index i = 0; i < text.lines.Count(); ++i)
        FUZZ_CHECK(text.lines[i] == expected.lines[i], "each line is the one iconv gives");
    FUZZ_CHECK(text.foreign == expected.foreign, "the foreign characters are those iconv leaves");
}

void CheckRefusedAsIconv(std::string_view input, TextEncoding encoding, std::string_view message)
{
    try {
        reference::IconvDecodeText(input, encoding);
    } catch (const EConvertError& error) {
        FUZZ_CHECK(message == error.what(), "the text is refused as iconv refuses it");
        return;
    }
    FUZZ_CHECK(false, "only what iconv refuses is refused");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.empty())
        return 0;
    static constexpr TextEncoding kEncodings[] = {TextEncoding::Windows1251, TextEncoding::Utf8, TextEncoding::Koi8R,
                                                  TextEncoding::Utf16LE};
    const auto control = static_cast<unsigned char>(input.front());
    input.remove_prefix(1);
    const TextEncoding encoding = kEncodings[control & 3];
    const DialogueMode mode = (control & 4) != 0 ? DialogueMode::Book : DialogueMode::Exact;
    const std::string_view author = TakeName(input);
    const std::string_view speech = TakeName(input);

    std::optional<DecodedText> text;
    try {
        text = DecodeText(ContentOf(input), encoding);
    } catch (const EConvertError& error) {
        // Bytes that are not text in the encoding, refused with the line they are in.
        CheckRefusedAsIconv(input, encoding, error.what());
        return 0;
    }
    CheckDecodedAsIconv(*text, input, encoding);
    CheckSsml(*text, mode, author, speech);
    CheckWindows1251Run(*text, mode);
    CheckBookKeepsText(*text, input);
    return 0;
}
