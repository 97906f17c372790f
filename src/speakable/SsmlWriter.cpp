#include "speakable/SsmlWriter.h"

#include "dialogue/CharClasses.h"
#include "dialogue/XmlMarkup.h"

#include <algorithm>
#include <array>
#include <string>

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

// espeak-ng reads "[[" as the start of phoneme input: a space between the brackets keeps them text.
void AppendEscapedText(std::string_view utf8, std::string& out)
{
    std::size_t from = 0;
    for (std::size_t at = utf8.find("[["); at != std::string_view::npos; at = utf8.find("[[", at + 1)) {
        AppendEscaped(utf8.substr(from, at + 1 - from), false, out);
        out += ' ';
        from = at + 1;
    }
    AppendEscaped(utf8.substr(from), false, out);
}

std::string CheckedName(TextEncoder& utf8, std::string_view name, std::string_view where)
{
    std::string checked;
    utf8.AppendUtf8(name, checked, where);
    return checked;
}

std::string VoiceOpening(std::string_view name, std::string_view language = "")
{
    std::string opening = "<voice name=\"";
    AppendEscaped(name, true, opening);
    opening += '"';
    if (!language.empty()) {
        opening += " xml:lang=\"";
        AppendEscaped(language, true, opening);
        opening += '"';
    }
    opening += '>';
    return opening;
}

// The voice of a foreign language spoken as `name` is: espeak-ng's voice of the language with
// the variant of the name ("ru+f5" speaks French as "fr+f5").
std::string ForeignVoiceName(std::string_view name, std::string_view language)
{
    const std::string_view first = name.substr(0, std::min(name.find(' '), name.size()));
    const std::size_t variant = first.find('+');
    return std::string(language) + std::string(variant == std::string_view::npos ? "" : first.substr(variant));
}

constexpr std::array<std::string_view, 2> kHead = {
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
    "<speak version=\"1.1\" xmlns=\"http://www.w3.org/2001/10/synthesis\" xml:lang=\"ru-RU\">",
};

} // namespace

// One line's elements, as VisitSpokenLine walks the line: an element is opened for the first
// text after a switch or a change of language and closed at the next one or at the end of the
// line, so no element is empty.
class SsmlWriter::LineWriter {
public:
    LineWriter(SsmlWriter& writer, std::size_t lineSize, std::string& out)
        : writer_(writer), out_(out), lineSize_(lineSize)
    {
    }

    void Text(std::string_view utf8)
    {
        if (utf8.empty())
            return;
        Open();
        AppendEscapedText(utf8, out_);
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

    void Change(const SpokenChange& change, std::string_view printed)
    {
        switch (change.kind) {
        case SpokenChange::Kind::Language:
            Close();
            language_ = change.text;
            return;
        case SpokenChange::Kind::Break:
            // The pause at the end of the line stands between its elements and the next line's.
            if (change.begin == lineSize_)
                Close();
            out_.append("<break time=\"").append(std::to_string(change.milliseconds)).append("ms\"/>");
            return;
        case SpokenChange::Kind::Stressed:
            if (!change.phonemes.empty()) {
                Open();
                AppendPhonemes(change.phonemes, printed);
                return;
            }
            [[fallthrough]]; // said as its text, the stress mark in it
        case SpokenChange::Kind::Alias:
            Open();
            out_.append("<sub alias=\"");
            AppendEscaped(change.text, true, out_);
            out_.append("\">");
            AppendEscapedText(printed, out_);
            out_.append("</sub>");
            return;
        }
    }

    // Closes the element still open at the end of the line.
    void Finish() { Close(); }

private:
    // espeak-ng honours no phoneme element, and phoneme input inside an alias it may drop: the
    // sound has the phonemes in the text, a saved file a phoneme element around the printed word.
    void AppendPhonemes(std::string_view phonemes, std::string_view printed)
    {
        if (writer_.phonemeInput_) {
            out_.append("[[");
            AppendEscaped(phonemes, false, out_);
            out_.append("]]");
            return;
        }
        out_.append("<phoneme alphabet=\"x-espeak\" ph=\"");
        AppendEscaped(phonemes, true, out_);
        out_.append("\">");
        AppendEscapedText(printed, out_);
        out_.append("</phoneme>");
    }

    void Open()
    {
        if (open_)
            return;
        out_.append(writer_.Opening(writer_.voice_, language_));
        open_ = true;
    }

    void Close()
    {
        if (open_)
            out_.append(writer_.Closing(writer_.voice_)).append("</voice>");
        open_ = false;
    }

    SsmlWriter& writer_;
    std::string& out_;
    std::size_t lineSize_;
    std::string language_;
    bool open_ = false;
};

SsmlWriter::SsmlWriter(std::string_view authorVoice, std::span<const std::string> speechVoices, SpokenOptions spoken,
                       std::span<const Prosody> prosodies)
    : utf8_(TextEncoding::Utf8), names_{CheckedName(utf8_, authorVoice, "in the author voice's name")},
      phonemeInput_(spoken.phonemeInput), spoken_(std::move(spoken))
{
    for (SpeakerVoice speaker = 0; speaker < speechVoices.size(); ++speaker)
        names_.push_back(CheckedName(utf8_, speechVoices[speaker],
                                     "in the " + std::string(SpeakerVoiceTitle(speaker)) + "'s name"));
    prosodies_.assign(prosodies.begin(), prosodies.begin() + std::min(prosodies.size(), names_.size()));
    prosodies_.resize(names_.size());
    for (std::size_t voice = 0; voice < names_.size(); ++voice)
        openings_.push_back(VoiceOpening(names_[voice]) + ProsodyOpening(prosodies_[voice]));
}

const std::string& SsmlWriter::Opening(std::size_t voice, std::string_view language)
{
    if (language.empty())
        return openings_[voice];
    std::string key = std::to_string(voice) + ':' + std::string(language);
    for (const auto& [known, opening] : foreignOpenings_) {
        if (known == key)
            return opening;
    }
    foreignOpenings_.emplace_back(std::move(key), VoiceOpening(ForeignVoiceName(names_[voice], language), language)
                                                      + ProsodyOpening(prosodies_[voice]));
    return foreignOpenings_.back().second;
}

std::string_view SsmlWriter::Closing(std::size_t voice) const
{
    return ProsodyClosing(prosodies_[voice]);
}

std::span<const std::string_view> SsmlWriter::Head()
{
    return kHead;
}

std::string_view SsmlWriter::Tail()
{
    return "</speak>";
}

void SsmlWriter::AppendLine(std::string_view line, const LineContext& context, std::span<const VoiceSwitch> switches,
                            ForeignCursor& cursor, std::string& out)
{
    MakeSwitchedLine(line, switches, cursor, utf8_, line_);
    spoken_.Speak(line_.text, context, changes_);
    LineWriter writer(*this, line_.text.size(), out);
    VisitSpokenLine(line_, changes_, writer);
    writer.Finish();
}

} // namespace sermora
