#include "dialogue/BookSpeech.h"

#include "dialogue/BookRemarks.h"
#include "dialogue/BookText.h"

namespace sermora {

namespace {

// Whether the brackets at `open` and `close` hold a sentence of the author's inside speech: a
// capital letter or a quotation mark after the opening bracket, and a full stop, "!", "?" or the
// ellipsis before the closing one, or a subject and its verb: "…упрямый. (Николай Петрович путался
// в словах.) Мой брат…", "(Пьер указал в поле)".
bool IsAuthorSentence(std::string_view line, std::size_t open, std::size_t close)
{
    std::size_t first = open + 1;
    while (first < close && IsIn(BookBlanks, line[first]))
        ++first;
    if (first + 1 >= close)
        return false;
    if (IsQuotationOpener(line[first]))
        return EndsSentence(line[close - 1]);
    return IsIn(UppercaseLetters, line[first]) && (EndsSentence(line[close - 1]) || FindRemark(line, first, true));
}

// Whether the author's words after a remark have ended a sentence and gone on with another, which
// is then the narration's: "— шепнул фельдшер. Он покосился на простыню, — но…". Reads each
// byte once, however many dashes the words hold.
class AuthorSentences {
public:
    // The author's words begin at `at`.
    void Begin(std::size_t at)
    {
        read_ = at;
        start_ = at;
        ended_ = false;
    }

    // Whether a sentence of the author's words has ended before `at`: a full stop, "!", "?" or "…"
    // followed by blanks and a capital letter, but for the full stop of an initial ("Н. Петрович").
    bool EndedBefore(std::string_view line, std::size_t at)
    {
        for (; read_ < at && !ended_; ++read_)
            ended_ = EndsSentence(line[read_]) && !IsInitial(line, read_) && CapitalFollows(line, read_ + 1, at);
        return ended_;
    }

private:
    bool IsInitial(std::string_view line, std::size_t stop) const
    {
        return line[stop] == '.' && stop > start_ && IsIn(UppercaseLetters, line[stop - 1]) &&
               (stop - 1 == start_ || !IsLetter(line[stop - 2]));
    }

    static bool CapitalFollows(std::string_view line, std::size_t at, std::size_t end)
    {
        if (at >= end || !IsIn(BookBlanks, line[at]))
            return false;
        while (at < end && IsIn(BookBlanks, line[at]))
            ++at;
        return at < end && IsIn(UppercaseLetters, line[at]);
    }

    std::size_t read_ = 0;
    std::size_t start_ = 0;
    bool ended_ = false;
};

} // namespace

Voice AppendSpeechSwitches(std::string_view line, std::size_t from, std::size_t to,
                           std::vector<VoiceSwitch>& switches, QuotationFinder* quotations, RemarkLog* remarks)
{
    static constexpr CharClass marks = CharClass::Of({{0x28, 0x28}, {0x2D, 0x2D}, {0x96, 0x97}});
    static constexpr CharClass marksAndQuotes =
        CharClass::Of({{0x22, 0x22}, {0x28, 0x28}, {0x2D, 0x2D}, {0x84, 0x84}, {0x93, 0x93}, {0x96, 0x97}, {0xAB, 0xAB}});
    const CharClass& looked = quotations ? marksAndQuotes : marks;
    Voice voice = Voice::Speech;
    AuthorSentences authorSentences;
    // The next closing bracket, found once for all the opening ones before it.
    std::size_t close = 0;
    // Not a byte past `to` is looked at: a line may hold many quotations, each read so.
    for (std::size_t at = FindIn(looked, line, from, to); at < to; at = FindIn(looked, line, at + 1, to)) {
        if (line[at] == '(') {
            if (close <= at)
                close = line.substr(0, to).find(')', at + 1);
            if (voice == Voice::Speech && close < to && IsAuthorSentence(line, at, close)) {
                switches.push_back({at, Voice::Author});
                // At the stretch's end the author voice goes on: the one who reads on gives it.
                if (close + 1 < to)
                    switches.push_back({close + 1, Voice::Speech});
                else
                    voice = Voice::Author;
                at = close;
            }
            continue;
        }
        if (IsQuotationOpener(line[at])) {
            if (voice == Voice::Author)
                at = quotations->SwitchAt(line, at, false, switches).at - 1;
            continue;
        }
        const std::size_t length = DashLengthAt(line, at);
        if (IsSwitchDash(line, at, length, from)) {
            const char punctuation = PunctuationBefore(line, at, from);
            bool switched = false;
            if (voice == Voice::Speech) {
                const std::optional<Remark> remark = FindRemark(line, at + length, EndsSentence(punctuation));
                switched = remark || IntroducesSpeech(line, at + length);
                if (remark && remarks)
                    remarks->push_back({at, *remark});
            } else {
                switched = !authorSentences.EndedBefore(line, at) || EndsSentence(punctuation);
            }
            if (switched) {
                voice = OtherVoice(voice);
                switches.push_back({at, voice});
                authorSentences.Begin(at + length);
            }
        }
        at += length - 1;
    }
    return voice;
}

} // namespace sermora
