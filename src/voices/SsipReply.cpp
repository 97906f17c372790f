/*
 * Reads SSIP replies and turns their text into data the rest of the program uses.
 * IsCompleteSsipReply tells the reader when the bytes received end a reply. SsipReplyData then
 * splits that reply into lines and checks that each has a three-digit code followed by "-", or by
 * a space on the last line. It keeps the text after the code of every line but the last.
 * ParseSynthesisVoices splits those data lines at tabs into voices. PrintableText and QuotedText
 * make the service's text fit to show, QuotedText for error messages through UnexpectedReply.
 */
#include "voices/SsipReply.h"

#include "document/ErrorMessage.h"
#include "voices/SpeechError.h"

#include <algorithm>

namespace sermora {

namespace {

constexpr std::size_t kCodeLength = 3;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsContinuationLine(std::string_view line)
{
    return line.size() > kCodeLength && line[kCodeLength] == '-';
}

// The lines of `text`, each without its CR LF (or lone LF).
std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    // A final CR LF adds no empty line, since the loop ends when nothing is left: "249-a\r\n249
    // OK\r\n" gives "249-a" and "249 OK".
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

bool HasCode(std::string_view line)
{
    return line.size() >= kCodeLength && IsDigit(line[0]) && IsDigit(line[1]) && IsDigit(line[2]);
}

// A text of the service as a message quotes it: no longer than a line of a message, cut where a
// UTF-8 character begins, with its controls and the bytes that are no UTF-8 escaped, and trimmed.
std::string QuotedText(std::string_view text)
{
    constexpr std::size_t kMaxQuoted = 200;
    std::size_t end = std::min(text.size(), kMaxQuoted);
    // Steps back over UTF-8 continuation bytes (10xxxxxx) so the cut falls where a character
    // begins. For example, if byte 200 is the second byte of a two-byte character, end becomes
    // 199.
    while (end > 0 && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    const std::string quoted = TrimSystemText(EscapedText(text.substr(0, end)));
    return end < text.size() ? quoted + "…" : quoted;
}

} // namespace

std::string PrintableText(std::string_view text)
{
    constexpr std::string_view kReplacement = "\uFFFD";
    std::string printable;
    printable.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // C1 controls are U+0080 to U+009F, in UTF-8 0xC2 followed by 0x80 to 0x9F.
        const bool c1 = byte == 0xC2 && i + 1 < text.size()
            && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80;
        // The mask keeps the top three bits, so 0xC2 followed by 0x80 to 0x9F matches. That pair
        // becomes a single U+FFFD, and the increment below also skips its second byte. All other
        // bytes, valid UTF-8 or not, are copied unchanged.
        if (byte < 0x20 || byte == 0x7F || c1)
            printable += kReplacement;
        else
            printable += text[i];
        i += c1 ? 1 : 0;
    }
    return printable;
}

ESpeechError UnexpectedReply(std::string_view text)
{
    const std::string shown = QuotedText(text);
    // With an empty quote, as for an empty reply, the message is only the first words, with no
    // colon.
    return ESpeechError("Unexpected reply from speech-dispatcher"
                        + (shown.empty() ? "" : ": " + shown));
}

bool IsCompleteSsipReply(std::string_view received)
{
    if (received.empty() || received.back() != '\n')
        return false;
    // Searches back from before the final newline for the newline that ends the previous line. For
    // example, in "249-x\r\n249 OK\r\n" the last line is "249 OK\r\n", whose fourth character is a
    // space, so the reply is complete. "249-x\r\n" alone is not complete.
    const std::size_t previousEnd = received.rfind('\n', received.size() - 2);
    const std::size_t start = previousEnd == std::string_view::npos ? 0 : previousEnd + 1;
    return !IsContinuationLine(received.substr(start));
}

std::vector<std::string> SsipReplyData(std::string_view reply)
{
    const std::vector<std::string_view> lines = SplitLines(reply);
    if (lines.empty())
        throw UnexpectedReply("");
    std::vector<std::string> data;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (!HasCode(lines[i]) || !IsContinuationLine(lines[i]))
            throw UnexpectedReply(lines[i]);
        data.emplace_back(lines[i].substr(kCodeLength + 1));
    }
    const std::string_view last = lines.back();
    // The last line is either the bare code, such as "249", or the code, a space and the status
    // text. A "-" there would mean the reply is not yet over.
    if (!HasCode(last) || (last.size() > kCodeLength && last[kCodeLength] != ' '))
        throw UnexpectedReply(last);
    // Only the first digit decides: a 2xx code is success, so a last line such as "300 ERR" raises
    // with that line quoted.
    if (last[0] != '2')
        throw ESpeechError("speech-dispatcher reports an error: " + QuotedText(last));
    return data;
}

std::vector<SynthesisVoice> ParseSynthesisVoices(const std::vector<std::string>& lines)
{
    std::vector<SynthesisVoice> voices;
    voices.reserve(lines.size());
    for (const std::string& line : lines) {
        const std::size_t nameEnd = line.find('\t');
        if (nameEnd == std::string::npos)
            throw UnexpectedReply(line);
        // For example, "Russian\tru\tnone" gives name "Russian", language "ru" and variant "none".
        // "Russian\tru" has no second tab, so the npos-based length below takes the language to
        // the end of the line.
        const std::size_t languageEnd = line.find('\t', nameEnd + 1);
        // The fields are shown as they are, in the lists and on a terminal.
        SynthesisVoice voice;
        voice.name = PrintableText(std::string_view(line).substr(0, nameEnd));
        voice.language =
            PrintableText(std::string_view(line).substr(nameEnd + 1, languageEnd - (nameEnd + 1)));
        // The variant ends at the next tab or at the end of the line, so any fields after it are
        // dropped.
        voice.variant = languageEnd == std::string::npos
            ? "none"
            : PrintableText(std::string_view(line).substr(
                languageEnd + 1, line.find('\t', languageEnd + 1) - (languageEnd + 1)));
        if (voice.language.empty())
            throw UnexpectedReply(line);
        voices.push_back(std::move(voice));
    }
    return voices;
}

} // namespace sermora
