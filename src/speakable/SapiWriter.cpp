#include "speakable/SapiWriter.h"

#include "dialogue/CharClasses.h"
#include "dialogue/VoiceTags.h"
#include "document/CodePage.h"

namespace sermora {

namespace {

// `where` names, in an encoding error, the piece that failed.
std::string Encoded(TextEncoder& encoder, std::string_view utf8, std::string_view where)
{
    std::string encoded;
    encoder.AppendUtf8(utf8, encoded, where);
    return encoded;
}

// The tag of a voice in the target encoding. In Windows-1251 the name is what the program has
// always written there, as its voice lists hold it.
std::string EncodedTag(TextEncoder& encoder, std::string_view voiceName, std::string_view where)
{
    // Windows-1251 tags are built from the name in the program's code page, so a lacking character
    // gets a close equivalent instead of an error.
    if (encoder.Target() == TextEncoding::Windows1251)
        return VoiceTag(Utf8ToProgramCodePage(voiceName));
    return Encoded(encoder, VoiceTag(voiceName), where);
}

SapiTags EncodedTags(TextEncoder& encoder, std::string_view authorVoice, std::span<const std::string> speechVoices)
{
    SapiTags tags{{EncodedTag(encoder, authorVoice, "in the author voice's name")},
                  Encoded(encoder, encoder.Has(kEmDashUtf8) ? kEmDashUtf8 : "-", "in the dash")};
    for (SpeakerVoice speaker = 0; speaker < speechVoices.size(); ++speaker)
        tags.voices.push_back(EncodedTag(encoder, speechVoices[speaker],
                                         "in the " + std::string(SpeakerVoiceTitle(speaker)) + "'s name"));
    return tags;
}

struct StringOutput {
    std::string& bytes;
    void Append(std::string_view more) { bytes.append(more); }
};

} // namespace

struct SapiWriter::Spoken {
    explicit Spoken(SpokenOptions options) : text(std::move(options)) {}

    SpokenText text;
    TextEncoder utf8{TextEncoding::Utf8};
    SwitchedLine line;
    std::vector<SpokenChange> changes;
};

SapiWriter::SapiWriter(TextEncoding target, std::string_view authorVoice, std::span<const std::string> speechVoices,
                       std::optional<SpokenOptions> spoken)
    : encoder_(target), tags_(EncodedTags(encoder_, authorVoice, speechVoices))
{
    if (spoken)
        spoken_ = std::make_unique<Spoken>(std::move(*spoken));
}

// Defined here, where Spoken is complete, as unique_ptr needs for its destructor.
SapiWriter::~SapiWriter() = default;

void SapiWriter::AppendLine(std::string_view line, const LineContext& context, std::span<const VoiceSwitch> switches,
                            ForeignCursor& cursor, std::string& out)
{
    if (spoken_) {
        AppendSpokenLine(line, context, switches, cursor, out);
        return;
    }
    StringOutput output{out};
    WriteSapiLine(line, switches, tags_,
                  [&](std::string_view run, StringOutput& to) { encoder_.Append(run, cursor, to.bytes); }, output);
}

void SapiWriter::AppendSpokenLine(std::string_view line, const LineContext& context,
                                  std::span<const VoiceSwitch> switches, ForeignCursor& cursor, std::string& out)
{
    MakeSwitchedLine(line, switches, cursor, spoken_->utf8, spoken_->line);
    spoken_->text.Speak(spoken_->line.text, context, spoken_->changes);
    struct Writer {
        TextEncoder& encoder;
        const SapiTags& tags;
        std::string& out;

        void Text(std::string_view utf8) { encoder.AppendUtf8(utf8, out, "in the text"); }
        void Switch(const VoiceSwitch& change) { out.append(tags.Of(change)); }
        void Dash() { out.append(tags.dash); }
        void Change(const SpokenChange& change, std::string_view printed)
        {
            switch (change.kind) {
            case SpokenChange::Kind::Alias: Text(change.text); return;
            case SpokenChange::Kind::Stressed: Text(printed); return;
            case SpokenChange::Kind::Break:
                // A 500 ms break becomes <silence msec="500"/>, encoded like text.
                Text("<silence msec=\"" + std::to_string(change.milliseconds) + "\"/>");
                return;
            // A language change writes nothing.
            case SpokenChange::Kind::Language: return;
            }
        }
    };
    VisitSpokenLine(spoken_->line, spoken_->changes, Writer{encoder_, tags_, out});
}

} // namespace sermora
