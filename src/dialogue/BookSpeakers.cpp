#include "dialogue/BookSpeakers.h"

#include "dialogue/BookSpeakerCues.h"
#include "dialogue/BookSwitches.h"
#include "dialogue/BookText.h"
#include "document/LargeBuffer.h"

#include <optional>

namespace sermora {

namespace {

using Who = SpeakerCue::Who;

// The vectors of something of every paragraph or stretch: a book has hundreds of thousands, and
// every page of fresh memory first written costs a fault.
template <typename T>
using BookVector = std::vector<T, LargeMemoryAllocator<T>>;

// A cue kept once its paragraph's text is gone: the character it names instead of the name.
struct KeptCue {
    Who who = Who::None;
    Gender verb = Gender::Unknown;
    Gender word = Gender::Unknown;
    std::uint32_t character = 0;
};

// A paragraph that counts for the scenes; blank ones do not. A row of narration is one
// paragraph, its last one's.
struct Paragraph {
    // Speech: a paragraph that opens with speech, a turn of a scene; Narration may hold speech too.
    enum class Kind : unsigned char { Break, Narration, Speech };
    static constexpr std::uint32_t kNoIntroduction = UINT32_MAX;

    Kind kind;
    std::uint32_t firstStretch;
    std::uint32_t stretches;
    // The cue of a colon that ends the paragraph in the author's words and introduces the speech
    // of the next one, as a place in the introductions.
    std::uint32_t introduction = kNoIntroduction;
};

// The cue of the author's words right after a stretch of speech that ends at `end`: a remark
// after the dash, or after the quotation mark that closes the stretch ("«Дурак я!» подумал он").
// `remarks` are the ones the book mode found, in order, from the first that may be this one.
SpeakerCue CueAfter(std::string_view text, std::size_t start, std::size_t end, std::span<const FoundRemark>& remarks)
{
    const std::size_t dash = DashLengthAt(text, end);
    const bool quoted = end > start && IsIn(NoteMarks, text[end - 1]) && !IsIn(BookBlanks, text[end - 1]);
    if (dash == 0 && !quoted)
        return {};
    const bool newSentence = EndsSentence(PunctuationBefore(text, end, start));
    while (!remarks.empty() && remarks.front().at < end)
        remarks = remarks.subspan(1);
    if (!remarks.empty() && remarks.front().at == end)
        return RemarkSpeaker(text, end + dash, newSentence, remarks.front().remark);
    return RemarkSpeaker(text, end + dash, newSentence);
}

// The cue of a colon right before a stretch of speech that begins at `start`.
SpeakerCue CueBefore(std::string_view text, std::size_t start)
{
    std::size_t before = start;
    while (before > 0 && IsIn(BookBlanks, text[before - 1]))
        --before;
    return before > 0 && text[before - 1] == ':' ? IntroductionSpeaker(text, before - 1) : SpeakerCue{};
}

// Whether the paragraph's first text is speech: a line of dialogue, a quotation that opens it.
bool OpensWithSpeech(std::string_view text, std::span<const VoiceSwitch> switches)
{
    for (const VoiceSwitch& change : switches)
        if (change.voice == Voice::Speech)
            return change.position <= FirstNonBlank(text);
    return false;
}

// The colon that ends a paragraph in the author's words, if one does.
std::optional<std::size_t> EndingColon(std::string_view text, std::span<const VoiceSwitch> switches)
{
    const std::size_t end = TextEnd(text);
    if (end == 0 || text[end - 1] != ':')
        return std::nullopt;
    const std::size_t colon = end - 1;
    Voice voice = Voice::Author;
    for (const VoiceSwitch& change : switches)
        if (change.position <= colon)
            voice = change.voice;
    return voice == Voice::Author ? std::optional(colon) : std::nullopt;
}

// Reads the paragraphs as the book mode finds them, then tells who speaks each stretch.
class SpeakerReading {
public:
    SpeakerReading(BookCast& cast, std::size_t lines) : cast_(cast)
    {
        paragraphs_.reserve(lines);
        cues_.reserve(lines);
    }

    // A heading: the scene ends.
    void Heading() { Add({Paragraph::Kind::Break, Stretches(), 0}); }

    // Numbers the paragraph's stretches of speech, 1 + their place, in their switches' `speaker`.
    void Read(std::string_view text, std::span<VoiceSwitch> switches, std::span<const FoundRemark> remarks)
    {
        const std::uint32_t first = Stretches();
        for (std::size_t k = 0; k < switches.size(); ++k) {
            if (switches[k].voice != Voice::Speech)
                continue;
            switches[k].speaker = Stretches() + 1;
            const std::size_t start = switches[k].position;
            const bool authorAfter = k + 1 < switches.size() && switches[k + 1].voice == Voice::Author;
            SpeakerCue cue = authorAfter ? CueAfter(text, start, switches[k + 1].position, remarks) : SpeakerCue{};
            if (cue.who == Who::None)
                cue = CueBefore(text, start);
            cues_.push_back(Keep(cue));
        }
        Paragraph paragraph{Paragraph::Kind::Narration, first, Stretches() - first};
        if (OpensWithSpeech(text, switches))
            paragraph.kind = Paragraph::Kind::Speech;
        else if (FirstLetterOrDigit(text) == text.size())
            paragraph.kind = Paragraph::Kind::Break;
        if (paragraph.kind == Paragraph::Kind::Break && FirstNonBlank(text) == text.size())
            return; // a blank line
        if (const std::optional<std::size_t> colon = EndingColon(text, switches)) {
            paragraph.introduction = static_cast<std::uint32_t>(introductions_.size());
            introductions_.push_back(Keep(IntroductionSpeaker(text, *colon)));
        }
        Add(paragraph);
    }

    // The speaker of every stretch, once the book is read.
    BookVector<TurnSpeaker> Speakers(std::span<const SettledName> settled)
    {
        cast_.Settle(settled);
        BookVector<TurnSpeaker> speakers;
        speakers.reserve(cues_.size());
        for (const KeptCue& cue : cues_)
            speakers.push_back(SpeakerOf(cue));
        Introduce(speakers);
        for (const Paragraph& paragraph : paragraphs_)
            FillParagraph(std::span(speakers).subspan(paragraph.firstStretch, paragraph.stretches));
        FillScenes(speakers);
        return speakers;
    }

private:
    std::uint32_t Stretches() const { return static_cast<std::uint32_t>(cues_.size()); }

    // A row of narration without speech is one scene end, its last paragraph's.
    void Add(const Paragraph& paragraph)
    {
        const auto plainNarration = [](const Paragraph& p) {
            return p.kind == Paragraph::Kind::Narration && p.stretches == 0;
        };
        if (plainNarration(paragraph) && !paragraphs_.empty() && plainNarration(paragraphs_.back()))
            paragraphs_.back() = paragraph;
        else
            paragraphs_.push_back(paragraph);
    }

    KeptCue Keep(const SpeakerCue& cue)
    {
        KeptCue kept{cue.who, cue.verb, cue.word};
        if (const std::optional<std::uint32_t> character = cast_.Mention(cue))
            kept.character = *character;
        return kept;
    }

    TurnSpeaker SpeakerOf(const KeptCue& cue) const
    {
        switch (cue.who) {
        case Who::None: return {};
        case Who::Several: return {TurnSpeaker::kUnresolved, Gender::Unknown};
        case Who::Unnamed:
        case Who::Pronoun: return {TurnSpeaker::kUnresolved, cue.verb != Gender::Unknown ? cue.verb : cue.word};
        default: break;
        }
        const Gender own = cast_.GenderOf(cue.character);
        return {cue.character, cue.verb != Gender::Unknown && !cast_.IsSettled(cue.character) ? cue.verb : own};
    }

    // The paragraphs whose first stretch a colon at the end of the one before introduces: the
    // speech of the introducing sentence's speaker.
    void Introduce(BookVector<TurnSpeaker>& speakers) const
    {
        for (std::size_t i = 0; i + 1 < paragraphs_.size(); ++i) {
            const Paragraph& next = paragraphs_[i + 1];
            if (paragraphs_[i].introduction != Paragraph::kNoIntroduction && next.kind == Paragraph::Kind::Speech &&
                speakers[next.firstStretch].who == TurnSpeaker::kNobody)
                speakers[next.firstStretch] = SpeakerOf(introductions_[paragraphs_[i].introduction]);
        }
    }

    // The stretches of a paragraph that name nobody are those of the one before, or after.
    static void FillParagraph(std::span<TurnSpeaker> stretches)
    {
        const TurnSpeaker* known = nullptr;
        for (const TurnSpeaker& speaker : stretches)
            if (speaker.who != TurnSpeaker::kNobody) {
                known = &speaker;
                break;
            }
        if (!known)
            return;
        TurnSpeaker last = *known;
        for (TurnSpeaker& speaker : stretches) {
            if (speaker.who == TurnSpeaker::kNobody)
                speaker = last;
            else
                last = speaker;
        }
    }

    void FillScenes(BookVector<TurnSpeaker>& speakers) const
    {
        // The paragraphs of the scene's turns, and their speakers as given and as filled.
        std::vector<const Paragraph*> turns;
        std::vector<TurnSpeaker> given;
        std::vector<TurnSpeaker> turnSpeakers;
        SceneTurns sceneTurns;
        const auto endScene = [&] {
            given.assign(turnSpeakers.begin(), turnSpeakers.end());
            sceneTurns.Fill(turnSpeakers, cast_.Count());
            for (std::size_t t = 0; t < turns.size(); ++t)
                for (TurnSpeaker& speaker : std::span(speakers).subspan(turns[t]->firstStretch, turns[t]->stretches))
                    if (speaker == given[t])
                        speaker = turnSpeakers[t];
            turns.clear();
            turnSpeakers.clear();
        };
        for (const Paragraph& paragraph : paragraphs_) {
            if (paragraph.kind == Paragraph::Kind::Speech) {
                turns.push_back(&paragraph);
                turnSpeakers.push_back(speakers[paragraph.firstStretch]);
            } else if (paragraph.introduction == Paragraph::kNoIntroduction) {
                endScene();
            }
        }
        endScene();
    }

    BookCast& cast_;
    BookVector<KeptCue> cues_;
    std::vector<KeptCue> introductions_;
    BookVector<Paragraph> paragraphs_;
};

} // namespace

struct BookSpeakers::Found {
    // The switches of every line, one line after another, each as its position times two, plus
    // one for a switch to speech; and for each switch to speech, the number of its stretch. Kept
    // so small, they cost less than finding them again.
    BookVector<std::size_t> switches;
    BookVector<std::uint32_t> stretchOf;
    BookVector<std::size_t> lineEnds; // where each line's switches end
    BookVector<TurnSpeaker> stretches;
    BookCast cast;
};

BookSpeakers::BookSpeakers(const TStringList& lines, std::span<const LineKind> kinds,
                           std::span<const SettledName> settled)
{
    auto found = std::make_shared<Found>();
    const auto count = static_cast<std::size_t>(lines.Count());
    SpeakerReading reading(found->cast, count);
    found->lineEnds.reserve(count);
    // Most lines of a book have no switch or two or three, and one to speech.
    found->switches.reserve(count * 2);
    found->stretchOf.reserve(count);
    BookSwitchFinder finder(lines, kinds);
    finder.ObserveParagraphs(
        [&](std::string_view text, std::span<VoiceSwitch> switches, std::span<const FoundRemark> remarks) {
            reading.Read(text, switches, remarks);
        });
    std::vector<VoiceSwitch> lineSwitches;
    for (TStringList::Index i = 0; i < lines.Count(); ++i) {
        if (const auto index = static_cast<std::size_t>(i); index < kinds.size() && kinds[index] == LineKind::Heading)
            reading.Heading();
        lineSwitches.clear();
        finder(lines[i], lineSwitches);
        for (const VoiceSwitch& change : lineSwitches) {
            const bool speech = change.voice == Voice::Speech;
            found->switches.push_back(change.position * 2 + (speech ? 1 : 0));
            if (speech)
                found->stretchOf.push_back(change.speaker - 1);
        }
        found->lineEnds.push_back(found->switches.size());
    }
    found->stretches = reading.Speakers(settled);
    found_ = std::move(found);
}

const BookCast& BookSpeakers::Cast() const
{
    return found_->cast;
}

SwitchFinder BookSpeakers::Voiced(const SpeakerVoicing& voicing) const
{
    const BookCast& cast = found_->cast;
    std::vector<SpeakerVoice> ownVoices(cast.Count(), kAnySpeaker);
    for (std::size_t i = 0; i < voicing.characters.size(); ++i)
        if (const std::optional<std::uint32_t> character = cast.Find(voicing.characters[i]);
            character && ownVoices[*character] == kAnySpeaker)
            ownVoices[*character] = kFirstCharacter + static_cast<SpeakerVoice>(i);
    BookVector<SpeakerVoice> voices;
    voices.reserve(found_->stretches.size());
    for (const TurnSpeaker& speaker : found_->stretches) {
        SpeakerVoice voice = kAnySpeaker;
        if (speaker.who < cast.Count() && ownVoices[speaker.who] != kAnySpeaker)
            voice = ownVoices[speaker.who];
        else if (speaker.gender == Gender::Male && voicing.male)
            voice = kMaleSpeaker;
        else if (speaker.gender == Gender::Female && voicing.female)
            voice = kFemaleSpeaker;
        voices.push_back(voice);
    }
    return [found = found_, voices = std::move(voices), line = std::size_t{0}, speech = std::size_t{0}](
               std::string_view, std::vector<VoiceSwitch>& switches) mutable {
        if (line >= found->lineEnds.size())
            return;
        const std::size_t begin = line == 0 ? 0 : found->lineEnds[line - 1];
        const std::size_t end = found->lineEnds[line++];
        for (std::size_t i = begin; i < end; ++i) {
            const std::size_t packed = found->switches[i];
            if (packed % 2 == 0)
                switches.push_back({packed / 2, Voice::Author});
            else
                switches.push_back({packed / 2, Voice::Speech, false, voices[found->stretchOf[speech++]]});
        }
    };
}

} // namespace sermora
