#include "speakable/SpeakableText.h"

#include "dialogue/BookSwitches.h"
#include "dialogue/VoiceTags.h"
#include "document/EncodingDetection.h"
#include "document/Errors.h"
#include "document/TextFile.h"
#include "speakable/DecodedMarking.h"
#include "speakable/SapiWriter.h"
#include "speakable/SsmlWriter.h"

#include <vector>

namespace sermora {

namespace {

// Hands every line of the text with its voice switches to `writer` and adds what it writes to
// `output`.
template <typename Writer>
void WriteLines(const DecodedText& text, DialogueMode mode, Writer& writer, TStringList& output)
{
    ForeignCursor cursor(text.foreign);
    std::vector<VoiceSwitch> switches;
    std::string out;
    for (TStringList::Index i = 0; i < text.lines.Count(); ++i) {
        const std::string_view line = text.lines[i];
        switches.clear();
        if (mode == DialogueMode::Exact)
            AppendMarkerSwitches(line, switches);
        else
            AppendBookSwitches(line, switches);
        cursor.StartLine(i);
        out.clear();
        writer.AppendLine(line, switches, cursor, out);
        output.Add(out);
    }
}

} // namespace

TextEncoding OutputEncodingOf(const SpeakableOptions& options, TextEncoding input)
{
    if (options.format == OutputFormat::Sapi)
        return options.outputEncoding.value_or(input);
    if (options.outputEncoding && *options.outputEncoding != TextEncoding::Utf8)
        throw EConvertError("SSML is written in UTF-8 only, not in "
                            + std::string(DisplayName(*options.outputEncoding)));
    return TextEncoding::Utf8;
}

TStringList MakeSpeakable(DecodedText& text, const SpeakableOptions& options)
{
    const TextEncoding target = OutputEncodingOf(options, text.encoding);
    if (options.mode == DialogueMode::Exact)
        MarkDecodedDialogue(text);
    TStringList output;
    if (options.format == OutputFormat::Ssml) {
        SsmlWriter writer(options.authorVoice, options.speechVoice);
        for (std::string_view line : SsmlWriter::Head())
            output.Add(line);
        WriteLines(text, options.mode, writer, output);
        output.Add(SsmlWriter::Tail());
        return output;
    }
    SapiWriter writer(target, options.authorVoice, options.speechVoice);
    WriteLines(text, options.mode, writer, output);
    if (text.byteOrderMark && target == text.encoding && output.Count() > 0)
        output.Replace(0, std::string(ByteOrderMark(target)) + output.Get(0));
    return output;
}

std::string LineEndIn(TextEncoding encoding)
{
    TextEncoder encoder(encoding);
    std::string lineEnd;
    encoder.AppendUtf8("\r\n", lineEnd, "in the line break");
    return lineEnd;
}

SpeakableEncodings ConvertTextFile(const std::string& inputFile, const std::string& outputFile,
                                   const SpeakableOptions& options)
{
    FileContent content = ReadFileContent(inputFile);
    SpeakableEncodings encodings{TextEncoding::Windows1251, "given", TextEncoding::Windows1251};
    if (options.inputEncoding) {
        encodings.input = *options.inputEncoding;
    } else {
        DetectedEncoding detected = DetectEncoding(std::string_view(content.data.get(), content.size));
        encodings.input = detected.encoding;
        encodings.inputReason = std::move(detected.reason);
    }
    encodings.output = OutputEncodingOf(options, encodings.input);
    DecodedText text = DecodeText(std::move(content), encodings.input);
    const TStringList output = MakeSpeakable(text, options);
    WriteTextLines(output, outputFile, LineEndIn(encodings.output));
    return encodings;
}

} // namespace sermora
