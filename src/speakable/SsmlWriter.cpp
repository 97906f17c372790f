#include "speakable/SsmlWriter.h"

#include "dialogue/CharClasses.h"
#include "dialogue/XmlMarkup.h"

#include <array>

namespace sermora {

namespace {

// Whether the UTF-8 text at `at` begins with U+FFFE or U+FFFF, which XML 1.0 forbids.
bool IsNonCharacterAt(std::string_view utf8, std::size_t at)
{
    return utf8.size() - at >= 3 && utf8[at] == '\xEF' && utf8[at + 1] == '\xBF'
           && (utf8[at + 2] == '\xBE' || utf8[at + 2] == '\xBF');
}

// The bytes that AppendEscaped looks at in character data, and in an attribute value: markup
// characters, control bytes (in character data not the tab) and the lead byte of U+FFFE and
// U+FFFF.
constexpr std::array<bool, 256> SpecialBytes(bool attribute)
{
    std::array<bool, 256> special{};
    for (int c = 0; c < 0x20; ++c)
        special[static_cast<std::size_t>(c)] = c != '\t' || attribute;
    for (const unsigned char c : {'&', '<', '>', '\xEF'})
        special[c] = true;
    special['"'] = attribute;
    return special;
}
constexpr std::array<bool, 256> kTextSpecial = SpecialBytes(false);
constexpr std::array<bool, 256> kAttributeSpecial = SpecialBytes(true);

// What the special byte of UTF-8 text at `at` is written as, and how many bytes that replaces.
// A line break can only be part of an attribute, where it survives the normalisation of
// attribute values, as the tab does, only as a character reference.
std::pair<std::string_view, std::size_t> EscapeAt(std::string_view utf8, std::size_t at)
{
    if (const std::string_view reference = MarkupReference(utf8[at]); !reference.empty())
        return {reference, 1};
    switch (utf8[at]) {
    case '\t': return {"&#9;", 1};
    case '\n': return {"&#10;", 1};
    case '\r': return {"&#13;", 1};
    case '\xEF':
        if (IsNonCharacterAt(utf8, at))
            return {" ", 3};
        return {utf8.substr(at, 1), 1};
    default: return {" ", 1}; // the other control bytes, which XML 1.0 forbids
    }
}

// Appends UTF-8 text to `out` as XML character data, or as an attribute value in double quotes
// when `attribute`: markup characters as entities, the characters XML 1.0 forbids as spaces.
void AppendEscaped(std::string_view utf8, bool attribute, std::string& out)
{
    const std::array<bool, 256>& special = attribute ? kAttributeSpecial : kTextSpecial;
    std::size_t from = 0;
    for (std::size_t at = 0; at < utf8.size(); ++at) {
        if (!special[static_cast<unsigned char>(utf8[at])])
            continue;
        const auto [replacement, length] = EscapeAt(utf8, at);
        out.append(utf8.substr(from, at - from));
        out.append(replacement);
        at += length - 1;
        from = at + 1;
    }
    out.append(utf8.substr(from));
}

std::string VoiceOpening(TextEncoder& utf8, std::string_view name, std::string_view where)
{
    std::string checked;
    utf8.AppendUtf8(name, checked, where);
    std::string opening = "<voice name=\"";
    AppendEscaped(checked, true, opening);
    opening += "\">";
    return opening;
}

constexpr std::array<std::string_view, 2> kHead = {
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
    "<speak version=\"1.1\" xmlns=\"http://www.w3.org/2001/10/synthesis\" xml:lang=\"ru-RU\">",
};

} // namespace

// One line's elements, as VisitSwitchedLine walks the line: an element is opened for the first
// text after a switch and closed at the next switch or at the end of the line, so no element is
// empty.
class SsmlWriter::LineWriter {
public:
    LineWriter(SsmlWriter& writer, ForeignCursor& cursor, std::string& out)
        : writer_(writer), cursor_(cursor), out_(out)
    {
    }

    void Text(std::string_view run)
    {
        if (run.empty())
            return;
        Open();
        writer_.scratch_.clear();
        writer_.utf8_.Append(run, cursor_, writer_.scratch_);
        AppendEscaped(writer_.scratch_, false, out_);
    }

    void Switch(const VoiceSwitch& change)
    {
        Close();
        writer_.voice_ = VoiceNumber(change, writer_.openings_.size() - 1);
    }

    void Dash()
    {
        Open();
        out_.append(kEmDashUtf8);
    }

    // Closes the element still open at the end of the line.
    void Finish() { Close(); }

private:
    void Open()
    {
        if (open_)
            return;
        out_.append(writer_.openings_[writer_.voice_]);
        open_ = true;
    }

    void Close()
    {
        if (open_)
            out_.append("</voice>");
        open_ = false;
    }

    SsmlWriter& writer_;
    ForeignCursor& cursor_;
    std::string& out_;
    bool open_ = false;
};

SsmlWriter::SsmlWriter(std::string_view authorVoice, std::span<const std::string> speechVoices)
    : utf8_(TextEncoding::Utf8), openings_{VoiceOpening(utf8_, authorVoice, "in the author voice's name")}
{
    for (SpeakerVoice speaker = 0; speaker < speechVoices.size(); ++speaker)
        openings_.push_back(VoiceOpening(utf8_, speechVoices[speaker],
                                         "in the " + std::string(SpeakerVoiceTitle(speaker)) + "'s name"));
}

std::span<const std::string_view> SsmlWriter::Head()
{
    return kHead;
}

std::string_view SsmlWriter::Tail()
{
    return "</speak>";
}

void SsmlWriter::AppendLine(std::string_view line, std::span<const VoiceSwitch> switches, ForeignCursor& cursor,
                            std::string& out)
{
    LineWriter writer(*this, cursor, out);
    VisitSwitchedLine(line, switches, writer);
    writer.Finish();
}

} // namespace sermora
