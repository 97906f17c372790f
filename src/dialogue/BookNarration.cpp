#include "dialogue/BookNarration.h"

#include "dialogue/BookRemarks.h"
#include "dialogue/BookSpeech.h"
#include "dialogue/BookText.h"

namespace sermora {

namespace {

// What the narration rules look at: dashes and the marks that open quotations.
constexpr CharClass kNarrationMarks =
    CharClass::Of({{0x22, 0x22}, {0x2D, 0x2D}, {0x84, 0x84}, {0x93, 0x93}, {0x96, 0x97}, {0xAB, 0xAB}});

// Whether a dash of `length` bytes at `at` follows the end of a sentence and is followed by a
// blank and a capital letter, as a reply's dash is: "…тихо. – И вот…". Nothing before `from` is
// looked at.
bool IsSentenceDash(std::string_view line, std::size_t at, std::size_t length, std::size_t from)
{
    if (!IsSwitchDash(line, at, length, from) || !EndsSentence(PunctuationBefore(line, at, from)))
        return false;
    std::size_t next = at + length;
    while (next < line.size() && IsIn(BookBlanks, line[next]))
        ++next;
    return next < line.size() && IsIn(UppercaseLetters, line[next]);
}

// Whether the reply that the sentence dash at `dash` would open is followed by the author's words
// at a later dash, before the next sentence dash or quotation; otherwise the dash is the
// narration's. Looks at each byte after the dash once, up to where it stops, and tells there.
struct RunInReply {
    bool found;
    std::size_t lookedTo;
};

RunInReply FindRunInReply(std::string_view line, std::size_t dash, std::size_t length)
{
    const std::size_t words = dash + length;
    for (std::size_t at = FindIn(kNarrationMarks, line, words); at != std::string_view::npos;
         at = FindIn(kNarrationMarks, line, at + 1)) {
        if (IsQuotationOpener(line[at]))
            return {false, at};
        const std::size_t next = DashLengthAt(line, at);
        if (!IsSwitchDash(line, at, next, words)) {
            at += next - 1;
            continue;
        }
        if (AuthorWordsFollow(line, at + next, EndsSentence(PunctuationBefore(line, at, words))))
            return {true, at};
        if (IsSentenceDash(line, at, next, words))
            return {false, at};
        at += next - 1;
    }
    return {false, line.size()};
}

QuotationEnd AppendNarrationFrom(std::string_view line, std::size_t at, std::vector<VoiceSwitch>& switches,
                                 RemarkLog* remarks)
{
    QuotationFinder quotations;
    // Where the last search for a reply stopped: no dash before it opens one.
    std::size_t lookedTo = 0;
    for (at = FindIn(kNarrationMarks, line, at); at != std::string_view::npos; at = FindIn(kNarrationMarks, line, at)) {
        if (IsQuotationOpener(line[at])) {
            const QuotationFinder::Next next = quotations.SwitchAt(line, at, true, switches);
            if (next.leftOpen)
                return QuotationEnd::Open;
            at = next.at;
            continue;
        }
        const std::size_t length = DashLengthAt(line, at);
        if (at >= lookedTo && IsSentenceDash(line, at, length, 0)) {
            const RunInReply reply = FindRunInReply(line, at, length);
            if (reply.found) {
                switches.push_back({at, Voice::Speech});
                AppendSpeechSwitches(line, at + length, line.size(), switches, &quotations, remarks);
                return QuotationEnd::Closed;
            }
            lookedTo = reply.lookedTo;
        }
        at += length;
    }
    return QuotationEnd::Closed;
}

} // namespace

QuotationEnd AppendNarrationSwitches(std::string_view line, std::vector<VoiceSwitch>& switches, RemarkLog* remarks)
{
    return AppendNarrationFrom(line, 0, switches, remarks);
}

QuotationEnd AppendContinuedQuotation(std::string_view line, std::vector<VoiceSwitch>& switches)
{
    QuotationFinder quotations;
    const QuotationFinder::Next next = quotations.SwitchContinued(line, switches);
    return next.leftOpen ? QuotationEnd::Open : AppendNarrationFrom(line, next.at, switches, nullptr);
}

} // namespace sermora
