#include "speakable/SpeakableText.h"

#include "corrections/CorrectedSwitches.h"
#include "dialogue/BookMode.h"
#include "dialogue/BookSpeakers.h"
#include "dialogue/BookSwitches.h"
#include "dialogue/VoiceTags.h"
#include "document/CodePage.h"
#include "document/Errors.h"
#include "document/TextFile.h"
#include "speakable/DecodedMarking.h"
#include "speakable/SapiWriter.h"
#include "speakable/SsmlWriter.h"
#include "spoken/LineRoles.h"

#include <span>
#include <utility>
#include <vector>

namespace sermora {

namespace {

// Hands every line of the text with the voice switches `findSwitches` finds in it to `visit`.
void VisitLines(const DecodedText& text, const SwitchFinder& findSwitches, const SwitchedLineVisitor& visit)
{
    ForeignCursor cursor(text.foreign);
    std::vector<VoiceSwitch> switches;
    for (TStringList::Index i = 0; i < text.lines.Count(); ++i) {
        const std::string_view line = text.lines[i];
        switches.clear();
        findSwitches(line, switches);
        cursor.StartLine(i);
        visit(i, line, switches, cursor);
    }
}

// Where each line stands among the others, for the spoken text: told from the text as it was
// read, before the passes mark it; none for the printed text.
std::vector<LineContext> LineContextsOf(const DecodedText& text, bool spoken)
{
    if (!spoken)
        return {};
    std::vector<LineContext> contexts(static_cast<std::size_t>(text.lines.Count()));
    LineRole next = LineRole::Blank;
    for (std::size_t i = contexts.size(); i-- > 0;) {
        contexts[i] = {LineRoleOf(text, static_cast<TStringList::Index>(i)), next};
        if (contexts[i].role != LineRole::Blank)
            next = contexts[i].role;
    }
    return contexts;
}

// Hands every line of the text with the voice switches `findSwitches` finds in it to `writer`
// and what it writes to `receiver`, the first line after `firstLinePrefix`.
template <typename Writer>
void WriteLines(const DecodedText& text, const std::vector<LineContext>& contexts, const SwitchFinder& findSwitches,
                Writer& writer, const LineReceiver& receiver, std::string_view firstLinePrefix = "")
{
    std::string out;
    VisitLines(text, findSwitches,
               [&](TStringList::Index i, std::string_view line, std::span<const VoiceSwitch> switches,
                   ForeignCursor& cursor) {
                   out.assign(i == 0 ? firstLinePrefix : "");
                   const auto at = static_cast<std::size_t>(i);
                   writer.AppendLine(line, at < contexts.size() ? contexts[at] : LineContext{}, switches, cursor, out);
                   receiver(out);
               });
}

// The switches of the marked lines, none in a book's headings.
SwitchFinder MarkerSwitchFinder(std::span<const LineKind> kinds)
{
    if (kinds.empty())
        return AppendMarkerSwitches;
    return [kinds, next = std::size_t{0}](std::string_view line, std::vector<VoiceSwitch>& switches) mutable {
        if (next >= kinds.size() || kinds[next++] != LineKind::Heading)
            AppendMarkerSwitches(line, switches);
    };
}

SwitchFinder UncorrectedSwitchFinder(const SpeakableOptions& options, const DecodedText& text)
{
    // The book mode carries what it found from line to line: a fresh finder for each run.
    if (options.mode == DialogueMode::Exact)
        return MarkerSwitchFinder(text.kinds);
    if (!HasSpeakerVoices(options))
        return BookSwitchFinder(text.lines, text.kinds);
    SpeakerVoicing voicing{!options.maleVoice.empty(), !options.femaleVoice.empty(), {}};
    for (const CharacterVoice& character : options.characterVoices)
        voicing.characters.push_back(character.name);
    return BookSpeakers(text.lines, text.kinds, options.settledNames).Voiced(voicing);
}

SwitchFinder SwitchFinderOf(const SpeakableOptions& options, const DecodedText& text)
{
    SwitchFinder finder = UncorrectedSwitchFinder(options, text);
    if (options.corrections.empty())
        return finder;
    std::vector<std::string> characters;
    for (const CharacterVoice& character : options.characterVoices)
        characters.push_back(character.name);
    return CorrectedSwitchFinder(std::move(finder), options.corrections, std::move(characters));
}

// Finds no switch: the lines as they were read.
void NoSwitches(std::string_view, std::vector<VoiceSwitch>&) {}

// The byte-order mark the first line of output in `target` starts with: the input's, when it has
// one in that encoding.
std::string_view KeptByteOrderMark(const DecodedText& text, TextEncoding target)
{
    return text.byteOrderMark && target == text.encoding ? ByteOrderMark(target) : "";
}

// Whether the output is what the main window makes: SAPI tags in a Windows-1251 text.
bool IsProgramsOwnRun(const DecodedText& text, const SpeakableOptions& options)
{
    return options.format == OutputFormat::Sapi && !options.spokenSapi && text.encoding == TextEncoding::Windows1251
           && OutputEncodingOf(options, text.encoding) == TextEncoding::Windows1251;
}

// The passes as the main window runs them, tagging the lines in place with the same renderer as
// the other encodings: saved from the list, a Windows-1251 file is spared a copy of the whole
// output, which makes the conversion markedly slower.
void RunProgramsOwnRun(DecodedText& text, const SpeakableOptions& options, const LineReceiver& receiver)
{
    if (!options.corrections.empty() || (options.mode == DialogueMode::Book && HasSpeakerVoices(options))) {
        if (options.mode == DialogueMode::Exact)
            MarkDecodedDialogue(text);
        std::vector<std::string> speechVoices;
        for (const std::string& voice : SpeechVoicesOf(options))
            speechVoices.push_back(Utf8ToProgramCodePage(voice));
        TagVoiceSwitches(text.lines, ProgramCodePageTags(Utf8ToProgramCodePage(options.authorVoice), speechVoices),
                         receiver, SwitchFinderOf(options, text));
        return;
    }
    const auto process = options.mode == DialogueMode::Exact ? ProcessDialogues : ProcessBookDialogues;
    process(text.lines, Utf8ToProgramCodePage(options.authorVoice), Utf8ToProgramCodePage(options.speechVoice),
            receiver);
}

// The line break of the saved file, CR LF, in `encoding`.
std::string LineEndIn(TextEncoding encoding)
{
    TextEncoder encoder(encoding);
    std::string lineEnd;
    encoder.AppendUtf8("\r\n", lineEnd, "in the line break");
    return lineEnd;
}

// Room enough for the output of almost any text: pages that stay unused take no memory. Yet the
// room must be one the system grants, so an empty line, which gets no tags, is given only its
// line break's.
std::size_t OutputEstimate(const DecodedText& text)
{
    std::size_t bytes = 4096;
    for (TStringList::Index i = 0; i < text.lines.Count(); ++i) {
        const std::size_t size = text.lines[i].size();
        bytes += size == 0 ? 4 : (size + 32) * 4;
    }
    return bytes;
}

// Saves what MakeSpeakable or a writer of the same kind hands over, each line followed by CR LF in
// `target`; a failure of `make` leaves the file as it was.
template <typename Make>
void SaveLines(const DecodedText& text, TextEncoding target, const FileRef& file, Make&& make)
{
    const std::string lineEnd = LineEndIn(target);
    WriteTextPieces(
        [&](const std::function<void(std::string_view)>& piece) {
            make([&](std::string_view line) {
                piece(line);
                piece(lineEnd);
            });
        },
        OutputEstimate(text), file);
}

} // namespace

std::string_view ModeName(DialogueMode mode)
{
    return mode == DialogueMode::Book ? "book" : "exact";
}

void VisitVoiceSwitches(DecodedText text, const SpeakableOptions& options, const SwitchedLineVisitor& visit)
{
    if (options.mode == DialogueMode::Exact)
        MarkDecodedDialogue(text);
    VisitLines(text, SwitchFinderOf(options, text), visit);
}

bool HasSpeakerVoices(const SpeakableOptions& options)
{
    return !options.maleVoice.empty() || !options.femaleVoice.empty() || !options.characterVoices.empty();
}

std::vector<std::string> SpeechVoicesOf(const SpeakableOptions& options)
{
    const auto orSpeech = [&](const std::string& voice) { return voice.empty() ? options.speechVoice : voice; };
    std::vector<std::string> voices{options.speechVoice, orSpeech(options.maleVoice), orSpeech(options.femaleVoice)};
    for (const CharacterVoice& character : options.characterVoices)
        voices.push_back(character.voice);
    return voices;
}

std::vector<Prosody> ProsodiesOf(const SpeakableOptions& options)
{
    const VoiceProsodies& prosody = options.prosody;
    const auto orSpeech = [&](const std::string& voice, const Prosody& own) { return voice.empty() ? prosody.speech : own; };
    std::vector<Prosody> prosodies{prosody.author, prosody.speech, orSpeech(options.maleVoice, prosody.male),
                                   orSpeech(options.femaleVoice, prosody.female)};
    prosodies.resize(prosodies.size() + options.characterVoices.size(), prosody.speech);
    return prosodies;
}

TextEncoding OutputEncodingOf(const SpeakableOptions& options, TextEncoding input)
{
    if (options.format == OutputFormat::Sapi)
        return options.outputEncoding.value_or(input);
    if (options.outputEncoding && *options.outputEncoding != TextEncoding::Utf8)
        throw EConvertError("SSML is written in UTF-8 only, not in "
                            + std::string(DisplayName(*options.outputEncoding)));
    return TextEncoding::Utf8;
}

void MakeSsmlBody(DecodedText text, const SpeakableOptions& options, const LineReceiver& receiver)
{
    SsmlWriter writer(options.authorVoice, SpeechVoicesOf(options), options.spoken, ProsodiesOf(options));
    const std::vector<LineContext> contexts = LineContextsOf(text, true);
    if (options.mode == DialogueMode::Exact)
        MarkDecodedDialogue(text);
    WriteLines(text, contexts, SwitchFinderOf(options, text), writer, receiver);
}

void MakeSpeakable(DecodedText text, const SpeakableOptions& options, const LineReceiver& receiver)
{
    const TextEncoding target = OutputEncodingOf(options, text.encoding);
    if (options.format == OutputFormat::Ssml) {
        SsmlWriter::WriteDocument(
            [&](const LineReceiver& bodyReceiver) { MakeSsmlBody(std::move(text), options, bodyReceiver); }, receiver);
        return;
    }
    if (IsProgramsOwnRun(text, options)) {
        RunProgramsOwnRun(text, options, receiver);
        return;
    }
    SapiWriter writer(target, options.authorVoice, SpeechVoicesOf(options),
                      options.spokenSapi ? std::optional(options.spoken) : std::nullopt);
    const std::vector<LineContext> contexts = LineContextsOf(text, options.spokenSapi);
    if (options.mode == DialogueMode::Exact)
        MarkDecodedDialogue(text);
    WriteLines(text, contexts, SwitchFinderOf(options, text), writer, receiver, KeptByteOrderMark(text, target));
}

TextEncoding SaveSpeakable(DecodedText text, const SpeakableOptions& options, const FileRef& file)
{
    if (IsProgramsOwnRun(text, options)) {
        RunProgramsOwnRun(text, options, {});
        WriteTextLines(text.lines, file);
        return TextEncoding::Windows1251;
    }
    const TextEncoding target = OutputEncodingOf(options, text.encoding);
    SaveLines(text, target, file, [&](const LineReceiver& receiver) { MakeSpeakable(std::move(text), options, receiver); });
    return target;
}

void SaveAsRead(const DecodedText& text, const FileRef& file)
{
    if (text.encoding == TextEncoding::Windows1251) {
        WriteTextLines(text.lines, file);
        return;
    }
    SaveLines(text, text.encoding, file, [&](const LineReceiver& receiver) {
        SapiWriter writer(text.encoding, "", std::vector<std::string>{""});
        WriteLines(text, {}, NoSwitches, writer, receiver, KeptByteOrderMark(text, text.encoding));
    });
}

} // namespace sermora
