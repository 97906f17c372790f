#include "speakable/SapiWriter.h"

#include "dialogue/VoiceTags.h"
#include "document/CodePage.h"

namespace sermora {

namespace {

constexpr std::string_view kEmDashUtf8 = "\xE2\x80\x94";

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

} // namespace

class SapiWriter::LineWriter {
public:
    LineWriter(SapiWriter& writer, ForeignCursor& cursor, std::string& out)
        : writer_(writer), cursor_(cursor), out_(out)
    {
    }

    void Text(std::string_view run) { writer_.encoder_.Append(run, cursor_, out_); }
    void Switch(Voice voice) { out_.append(voice == Voice::Speech ? writer_.speechTag_ : writer_.authorTag_); }
    void Dash() { out_.append(writer_.dash_); }

private:
    SapiWriter& writer_;
    ForeignCursor& cursor_;
    std::string& out_;
};

SapiWriter::SapiWriter(TextEncoding target, std::string_view authorVoice, std::string_view speechVoice)
    : encoder_(target), authorTag_(EncodedTag(encoder_, authorVoice, "in the author voice's name")),
      speechTag_(EncodedTag(encoder_, speechVoice, "in the speech voice's name")),
      dash_(Encoded(encoder_, encoder_.Has(kEmDashUtf8) ? kEmDashUtf8 : "-", "in the dash"))
{
}

void SapiWriter::AppendLine(std::string_view line, std::span<const VoiceSwitch> switches, ForeignCursor& cursor,
                            std::string& out)
{
    VisitSwitchedLine(line, switches, LineWriter(*this, cursor, out));
}

} // namespace sermora
