#include "dialogue/BookSwitches.h"

#include "dialogue/BookNarration.h"
#include "dialogue/BookSpeech.h"
#include "dialogue/BookText.h"

#include <optional>

namespace sermora {

namespace {

// Where a dialogue line's opening dash stands and how many bytes it has.
struct DialogueOpening {
    std::size_t dash;
    std::size_t length;
};

// Whether the line is a number or a heading set between two dashes of the same kind, as page
// and chapter numbers are ("- 12 -", "— XII —"): the line ends with its opening dash after a
// blank and holds no lowercase letter.
bool IsFramedNumber(std::string_view line, std::size_t dash, std::size_t length)
{
    std::size_t end = line.size();
    while (end > dash + length && IsIn(IndentChars, line[end - 1]))
        --end;
    const std::size_t closing = end - length;
    if (closing <= dash + length || line.compare(closing, length, line, dash, length) != 0 ||
        !IsIn(BookBlanks, line[closing - 1]))
        return false;
    for (std::size_t at = dash + length; at < closing; ++at)
        if (IsIn(LowercaseLetters, line[at]))
            return false;
    return true;
}

std::optional<DialogueOpening> FindDialogueOpening(std::string_view line)
{
    const std::size_t dash = FirstNonBlank(line);
    const std::size_t length = DashLengthAt(line, dash);
    const std::size_t after = dash + length;
    if (length == 0 || after >= line.size() || !IsIn(BookBlanks, line[after]))
        return std::nullopt;
    // A row such as "— — —" separates parts of a book; it is nobody's speech. A silent reply
    // ("— …") is still a reply.
    for (std::size_t at = after; at < line.size(); ++at)
        if (!IsIn(SeparatorChars, line[at]))
            return IsFramedNumber(line, dash, length) ? std::nullopt : std::optional(DialogueOpening{dash, length});
    return std::nullopt;
}

void AppendDialogueSwitches(std::string_view line, DialogueOpening opening,
                            std::vector<VoiceSwitch>& switches, RemarkLog* remarks)
{
    switches.push_back({opening.dash, Voice::Speech});
    QuotationFinder quotations;
    AppendSpeechSwitches(line, opening.dash + opening.length, line.size(), switches, &quotations, remarks);
    switches.push_back({line.size(), Voice::Author});
}

} // namespace

// Ends a narration line that got switches with the author voice.
QuotationEnd EndNarration(std::string_view line, std::size_t lineSwitches, QuotationEnd end,
                          std::vector<VoiceSwitch>& switches)
{
    if (switches.size() != lineSwitches)
        switches.push_back({line.size(), Voice::Author});
    return end;
}

QuotationEnd AppendBookSwitches(std::string_view line, std::vector<VoiceSwitch>& switches, RemarkLog* remarks)
{
    if (const std::optional<DialogueOpening> opening = FindDialogueOpening(line)) {
        AppendDialogueSwitches(line, *opening, switches, remarks);
        return QuotationEnd::Closed;
    }
    const std::size_t lineSwitches = switches.size();
    return EndNarration(line, lineSwitches, AppendNarrationSwitches(line, switches, remarks), switches);
}

BookSwitchFinder::BookSwitchFinder(const TStringList& lines, std::span<const LineKind> kinds)
    : lines_(&lines), kinds_(kinds), wrap_(kinds.empty() ? DetectHardWrap(lines) : std::nullopt)
{
}

void BookSwitchFinder::operator()(std::string_view line, std::vector<VoiceSwitch>& switches)
{
    const std::size_t lineSwitches = switches.size();
    const TStringList::Index at = next_++;
    if (const auto index = static_cast<std::size_t>(at); index < kinds_.size() && kinds_[index] == LineKind::Heading) {
        quotation_ = QuotationEnd::Closed;
    } else if (paragraph_.Pending()) {
        paragraph_.AppendNextLine(switches);
    } else if (wrap_ && paragraph_.Join(*lines_, at, *wrap_)) {
        found_.clear();
        AppendParagraphSwitches(paragraph_.Text(), found_);
        paragraph_.Spread(found_);
        paragraph_.AppendNextLine(switches);
    } else {
        AppendParagraphSwitches(line, switches);
    }
    OpenFirstText(line, lineSwitches, switches);
}

void BookSwitchFinder::AppendParagraphSwitches(std::string_view paragraph, std::vector<VoiceSwitch>& switches)
{
    const std::size_t lineSwitches = switches.size();
    RemarkLog* remarks = observer_ ? &remarks_ : nullptr;
    remarks_.clear();
    // Lines without text between the paragraphs of a long quotation leave it open.
    if (quotation_ == QuotationEnd::Open && ContinuesQuotation(paragraph))
        quotation_ =
            EndNarration(paragraph, lineSwitches, AppendContinuedQuotation(paragraph, switches), switches);
    else if (FirstLetterOrDigit(paragraph) != paragraph.size() || quotation_ == QuotationEnd::Closed)
        quotation_ = AppendBookSwitches(paragraph, switches, remarks);
    if (observer_)
        observer_(paragraph, std::span(switches).subspan(lineSwitches), remarks_);
}

void BookSwitchFinder::OpenFirstText(std::string_view line, std::size_t lineSwitches,
                                     std::vector<VoiceSwitch>& switches)
{
    const std::size_t text = FirstLetterOrDigit(line);
    if (textSeen_ || text == line.size())
        return;
    textSeen_ = true;
    // A line that opens with markup, such as the voice tag of an earlier run, keeps its own.
    if (line[FirstNonBlank(line)] == '<')
        return;
    if (switches.size() == lineSwitches || switches[lineSwitches].position > text)
        switches.insert(switches.begin() + static_cast<std::ptrdiff_t>(lineSwitches), {0, Voice::Author});
}

std::vector<VoiceSwitch> BookSwitches(std::string_view line)
{
    std::vector<VoiceSwitch> switches;
    AppendBookSwitches(line, switches);
    return switches;
}

} // namespace sermora
