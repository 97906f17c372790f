#include "speakable/SapiWriter.h"

#include "dialogue/CharClasses.h"
#include "dialogue/VoiceTags.h"
#include "document/CodePage.h"

namespace sermora {

namespace {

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

SapiWriter::SapiWriter(TextEncoding target, std::string_view authorVoice, std::span<const std::string> speechVoices)
    : encoder_(target), tags_(EncodedTags(encoder_, authorVoice, speechVoices))
{
}

void SapiWriter::AppendLine(std::string_view line, std::span<const VoiceSwitch> switches, ForeignCursor& cursor,
                            std::string& out)
{
    StringOutput output{out};
    WriteSapiLine(line, switches, tags_,
                  [&](std::string_view run, StringOutput& to) { encoder_.Append(run, cursor, to.bytes); }, output);
}

} // namespace sermora
