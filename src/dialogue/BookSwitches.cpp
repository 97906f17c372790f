#include "dialogue/BookSwitches.h"

#include "dialogue/BookQuotes.h"
#include "dialogue/BookRemarks.h"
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

// Only dashes like the opening one count, so that a book may change its dash style from one
// chapter to the next and keep its other dashes (a hyphen in an em dash line) as text.
void AppendDialogueSwitches(std::string_view line, DialogueOpening opening,
                            std::vector<VoiceSwitch>& switches)
{
    const std::string_view dash = line.substr(opening.dash, opening.length);
    const std::size_t words = opening.dash + opening.length;
    Voice voice = Voice::Speech;
    switches.push_back({opening.dash, voice});
    for (std::size_t at = line.find(dash.front(), words); at != std::string_view::npos;
         at = line.find(dash.front(), at + 1)) {
        if (line.substr(at, dash.size()) == dash && IsSwitchDash(line, at, dash.size(), words) &&
            EndsStretch(line, at + dash.size(), voice)) {
            voice = OtherVoice(voice);
            switches.push_back({at, voice});
            at += dash.size() - 1;
        }
    }
    switches.push_back({line.size(), Voice::Author});
}

} // namespace

void AppendBookSwitches(std::string_view line, std::vector<VoiceSwitch>& switches)
{
    if (const std::optional<DialogueOpening> opening = FindDialogueOpening(line)) {
        AppendDialogueSwitches(line, *opening, switches);
        return;
    }
    const std::size_t narrationSwitches = switches.size();
    AppendQuotationSwitches(line, switches);
    if (switches.size() != narrationSwitches)
        switches.push_back({line.size(), Voice::Author});
}

void BookSwitchFinder::operator()(std::string_view line, std::vector<VoiceSwitch>& switches)
{
    const std::size_t lineSwitches = switches.size();
    AppendBookSwitches(line, switches);
    if (textSeen_)
        return;
    const std::size_t text = FirstLetterOrDigit(line);
    if (text == line.size())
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
