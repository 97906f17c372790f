#include "voices/VoiceStretches.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace sermora {

namespace {

constexpr std::string_view kTagHead = "<voice required=\"name = ";
constexpr std::string_view kTagTail = "\">";

struct VoiceTagAt {
    std::size_t start; // of its "<"
    std::size_t end;   // past its ">"
    std::string voice;
};

// The name of a tag with the character references its markup characters are written as taken
// back; any other "&" is the name's own.
std::string TagVoiceName(std::string_view written)
{
    static constexpr std::pair<std::string_view, char> kReferences[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string name;
    while (!written.empty()) {
        const auto* reference = std::ranges::find_if(
            kReferences, [&](const auto& entry) { return written.starts_with(entry.first); });
        if (reference != std::end(kReferences)) {
            name += reference->second;
            written.remove_prefix(reference->first.size());
        } else {
            name += written.front();
            written.remove_prefix(1);
        }
    }
    return name;
}

// The whole voice tag whose head starts at `start`, if one does: a tag never spans lines.
std::optional<VoiceTagAt> WholeTagAt(std::string_view text, std::size_t start)
{
    if (text.substr(start, kTagHead.size()) != kTagHead)
        return std::nullopt;
    const std::size_t nameStart = start + kTagHead.size();
    const std::size_t close = text.find(kTagTail, nameStart);
    const std::size_t lineEnd = text.find('\n', nameStart);
    if (close == std::string_view::npos || lineEnd < close)
        return std::nullopt;
    return VoiceTagAt{start, close + kTagTail.size(),
                      TagVoiceName(text.substr(nameStart, close - nameStart))};
}

std::optional<VoiceTagAt> NextTag(std::string_view text, std::size_t from)
{
    for (std::size_t head = text.find(kTagHead, from); head != std::string_view::npos;
         head = text.find(kTagHead, head + 1))
        if (std::optional<VoiceTagAt> tag = WholeTagAt(text, head))
            return tag;
    return std::nullopt;
}

// The last whole tag that starts before `before`.
std::optional<VoiceTagAt> LastTagBefore(std::string_view text, std::size_t before)
{
    while (before > 0) {
        const std::size_t head = text.rfind(kTagHead, before - 1);
        if (head == std::string_view::npos)
            break;
        if (std::optional<VoiceTagAt> tag = WholeTagAt(text, head))
            return tag;
        before = head;
    }
    return std::nullopt;
}

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t CharacterCount(std::string_view text)
{
    return static_cast<std::size_t>(std::ranges::count_if(text, [](char c) { return !IsContinuationByte(c); }));
}

bool IsBlank(std::string_view text)
{
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Gathers the runs of text in the voices the tags switch to.
class StretchBuilder {
public:
    explicit StretchBuilder(std::string_view voice) : voice_(voice) {}

    std::size_t Characters() const { return characters_; }

    void Text(std::string_view run)
    {
        if (run.empty())
            return;
        characters_ += CharacterCount(run);
        if (stretches_.empty() || stretches_.back().voice != voice_)
            stretches_.push_back({voice_, std::string()});
        stretches_.back().text += run;
    }

    // Feeds the runs and tags of `text`.
    void Scan(std::string_view text)
    {
        std::size_t from = 0;
        while (std::optional<VoiceTagAt> tag = NextTag(text, from)) {
            Text(text.substr(from, tag->start - from));
            voice_ = std::move(tag->voice);
            from = tag->end;
        }
        Text(text.substr(from));
    }

    // The stretches, each blank one given to the stretch before it (or left out when it is the
    // first), so that its neighbours in one voice join.
    std::vector<VoiceStretch> Take()
    {
        std::vector<VoiceStretch> stretches;
        for (VoiceStretch& stretch : stretches_) {
            if (!stretches.empty() && (IsBlank(stretch.text) || stretches.back().voice == stretch.voice))
                stretches.back().text += stretch.text;
            else if (!IsBlank(stretch.text))
                stretches.push_back(std::move(stretch));
        }
        stretches_.clear();
        return stretches;
    }

private:
    std::string voice_;
    std::vector<VoiceStretch> stretches_;
    std::size_t characters_ = 0;
};

// Cuts `stretches` after `limit` characters, after the last word that ends within them where
// the stretch that reaches the limit has one.
std::vector<VoiceStretch> CutAfter(std::vector<VoiceStretch> stretches, std::size_t limit)
{
    std::size_t left = limit;
    for (std::size_t i = 0; i < stretches.size(); ++i) {
        std::string& text = stretches[i].text;
        std::size_t end = 0;
        for (; end < text.size() && (left > 0 || IsContinuationByte(text[end])); ++end)
            if (!IsContinuationByte(text[end]))
                --left;
        if (end == text.size())
            continue;
        // The character at `end` would be past the limit.
        const std::size_t space = text.find_last_of(" \t\n", end);
        text.resize(space != std::string::npos && space > 0 ? space : end);
        stretches.resize(i + 1);
        break;
    }
    return stretches;
}

} // namespace

std::vector<VoiceStretch> TaggedStretches(std::string_view tagged, std::string_view openingVoice)
{
    StretchBuilder builder(openingVoice);
    builder.Scan(tagged);
    return builder.Take();
}

std::vector<VoiceStretch> SelectedPassage(std::string_view tagged, std::size_t from, std::size_t to,
                                          std::string_view openingVoice)
{
    to = std::min(to, tagged.size());
    from = std::min(from, to);
    std::string voice(openingVoice);
    if (std::optional<VoiceTagAt> before = LastTagBefore(tagged, from)) {
        voice = std::move(before->voice);
        from = std::min(std::max(from, before->end), to);
    }
    // A tag the selection ends in is left out: it starts at the last "<" before the end.
    const std::size_t lastOpening = to == 0 ? std::string_view::npos : tagged.rfind('<', to - 1);
    if (lastOpening != std::string_view::npos && lastOpening >= from) {
        const std::optional<VoiceTagAt> cut = WholeTagAt(tagged, lastOpening);
        if (cut && cut->end > to)
            to = lastOpening;
    }
    return CutAfter(TaggedStretches(tagged.substr(from, to - from), voice), kSelectionCharacters);
}

std::vector<VoiceStretch> DialoguePassage(std::string_view tagged, std::string_view openingVoice)
{
    StretchBuilder dialogue(openingVoice);
    for (std::size_t start = 0; start < tagged.size() && dialogue.Characters() < kPassageCharacters;) {
        const std::size_t end = std::min(tagged.find('\n', start), tagged.size());
        const std::string_view line = tagged.substr(start, end - start);
        // A line without a tag switches no voice either: it is left out as a whole.
        if (NextTag(line, 0)) {
            dialogue.Scan(line);
            dialogue.Text("\n");
        }
        start = end + 1;
    }
    std::vector<VoiceStretch> passage = dialogue.Take();
    if (passage.empty())
        passage = TaggedStretches(tagged.substr(0, std::min(tagged.size(), kPassageCharacters * 4)),
                                  openingVoice);
    return CutAfter(std::move(passage), kPassageCharacters);
}

} // namespace sermora
