/*
 * Builds a Script from decoded text: the voices, with the author voice at index 0; the chapters;
 * and the text as UTF-8 with a '\n' between paragraphs, cut into stretches that each stay in one
 * voice. VisitVoiceSwitches hands over each line, and a fresh ParagraphBuilder receives that
 * line's Text, Switch and Dash calls from VisitSwitchedLine. Stretch positions are counted in
 * UTF-16 code units from the start of the paragraph. firstStretch holds the index of each
 * paragraph's first stretch plus one closing entry, so StretchAt can search one paragraph's range.
 */
#include "script/Script.h"

#include "audio/BookChapters.h"
#include "dialogue/CharClasses.h"
#include "document/TextEncoder.h"

#include <algorithm>

namespace sermora {

namespace {

// The UTF-16 code units of UTF-8 text: one for each character, two for one beyond U+FFFF.
std::size_t Utf16Length(std::string_view utf8)
{
    std::size_t units = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        // Every byte that is not a continuation byte (10xxxxxx) starts a character, and a
        // four-byte lead adds a surrogate pair. For a two-byte character followed by a four-byte
        // one, this gives 1 + 2 = 3.
        if ((byte & 0xC0) != 0x80)
            units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

// Builds one paragraph's stretches as VisitSwitchedLine walks its line.
class ParagraphBuilder {
public:
    ParagraphBuilder(Script& script, TextEncoder& utf8, ForeignCursor& cursor, std::size_t paragraph,
                     std::size_t voice, std::size_t speechVoices)
        : script_(script), utf8_(utf8), cursor_(cursor), paragraph_(paragraph), voice_(voice),
          speechVoices_(speechVoices)
    {
    }

    void Text(std::string_view run)
    {
        if (run.empty())
            return;
        const std::size_t before = script_.text.size();
        utf8_.Append(run, cursor_, script_.text);
        // Only the bytes this call appended are measured, while position_ advances by the length
        // of the run in the program's code page.
        Grow(Utf16Length(std::string_view(script_.text).substr(before)));
        position_ += run.size();
    }

    void Switch(const VoiceSwitch& change)
    {
        // Closing the stretch makes the next Grow open one in the new voice at the switch's
        // position, and a switch with no text after it leaves no stretch.
        stretchOpen_ = false;
        voice_ = VoiceNumber(change, speechVoices_);
        offset_ = change.position;
    }

    void Dash()
    {
        script_.text.append(kEmDashUtf8);
        // The dash counts as one UTF-16 unit and as one place in the line.
        Grow(1);
        ++position_;
    }

    // The voice the paragraph ends in, in which the next one begins.
    std::size_t Voice() const { return voice_; }

private:
    void Grow(std::size_t units)
    {
        if (!stretchOpen_) {
            // A new stretch starts with length 0, and the following line adds this call's units to
            // it.
            script_.stretches.push_back({paragraph_, offset_, voice_, from_, 0});
            stretchOpen_ = true;
        }
        script_.stretches.back().length += units;
        from_ += units;
    }

    Script& script_;
    TextEncoder& utf8_;
    ForeignCursor& cursor_;
    std::size_t paragraph_;
    std::size_t voice_;
    std::size_t speechVoices_;
    std::size_t position_ = 0; // in the line
    std::size_t offset_ = 0;   // where the stretch being built begins in the line
    std::size_t from_ = 0;     // in UTF-16 code units
    bool stretchOpen_ = false;
};

} // namespace

std::size_t Script::StretchAt(std::size_t paragraph, std::size_t from) const
{
    // An index with no pair of entries in firstStretch yields stretches.size(), which means no
    // stretch.
    if (paragraph + 1 >= firstStretch.size())
        return stretches.size();
    const auto begin = stretches.begin() + static_cast<std::ptrdiff_t>(firstStretch[paragraph]);
    const auto end = stretches.begin() + static_cast<std::ptrdiff_t>(firstStretch[paragraph + 1]);
    // A place just past the last character still belongs to the paragraph's last stretch.
    const auto after = std::upper_bound(begin, end, from, [](std::size_t at, const ScriptStretch& stretch) {
        return at < stretch.from;
    });
    // This holds for a paragraph with no stretches, where begin equals end.
    if (after == begin)
        return stretches.size();
    return static_cast<std::size_t>(std::prev(after) - stretches.begin());
}

Script BuildScript(const DecodedText& text, const SpeakableOptions& options)
{
    Script script;
    script.voices.push_back(options.authorVoice);
    for (std::string& voice : SpeechVoicesOf(options))
        script.voices.push_back(std::move(voice));
    for (const Chapter& chapter : FindChapters(text))
        script.chapters.push_back({chapter.title, static_cast<std::size_t>(chapter.first)});

    TextEncoder utf8(TextEncoding::Utf8);
    // The count leaves out the author voice at index 0.
    const std::size_t speechVoices = script.voices.size() - 1;
    std::size_t voice = 0; // a document begins in the author voice
    DecodedText processed = text;
    VisitVoiceSwitches(processed, options,
                       [&](TStringList::Index index, std::string_view line, std::span<const VoiceSwitch> switches,
                           ForeignCursor& cursor) {
                           // The '\n' belongs to no stretch, since each builder counts from_ from
                           // 0.
                           if (index > 0)
                               script.text += '\n';
                           // This is pushed before the line is built, so it is the paragraph's
                           // first stretch index; a line with no text leaves two equal entries in
                           // a row.
                           script.firstStretch.push_back(script.stretches.size());
                           ParagraphBuilder builder(script, utf8, cursor, static_cast<std::size_t>(index), voice,
                                                    speechVoices);
                           VisitSwitchedLine(line, switches, builder);
                           // The next line begins in this voice.
                           voice = builder.Voice();
                       });
    // The closing entry gives the last paragraph an end for StretchAt.
    script.firstStretch.push_back(script.stretches.size());
    return script;
}

} // namespace sermora
