#include "dialogue/BookQuotes.h"

#include "dialogue/BookRemarks.h"
#include "dialogue/BookSpeech.h"
#include "dialogue/BookBytes.h"

#include <array>
#include <optional>

namespace sermora {

namespace {

// The marks that open a quotation, each with the marks that may close it: «», „“ (or „”), “” and
// a pair of straight double quotes.
struct QuotePair {
    char open;
    std::string_view close;
};
constexpr std::array<QuotePair, QuotationFinder::kKinds> kQuotePairs{{{'\xAB', "\xBB"}, {'\x84', "\x93\x94"}, {'\x93', "\x94"}, {'"', "\""}}};

std::size_t PairOpenedBy(char open)
{
    std::size_t pair = 0;
    while (kQuotePairs[pair].open != open)
        ++pair;
    return pair;
}

// Where the quotation opened at `open` closes. Guillemets nest, so that a «…» quoted inside a
// quotation or its remark ends nothing: «Вот, — сказала она, глядя на «Ласточку», — вот».
std::size_t ClosingMark(std::string_view line, std::size_t open, std::size_t pair)
{
    if (line[open] != '\xAB')
        return line.find_first_of(kQuotePairs[pair].close, open + 1);
    std::size_t depth = 0;
    for (std::size_t at = line.find_first_of("\xAB\xBB", open + 1); at != std::string_view::npos;
         at = line.find_first_of("\xAB\xBB", at + 1)) {
        if (line[at] == '\xAB')
            ++depth;
        else if (depth-- == 0)
            return at;
    }
    return std::string_view::npos;
}

// The quotation's own opening and closing marks.
struct Quotation {
    std::size_t open;
    std::size_t close;
};

// Whether a colon, maybe with blanks between, introduces the quotation: Он сказал: «Иди».
bool IntroducedByColon(std::string_view line, Quotation quotation)
{
    std::size_t before = quotation.open;
    while (before > 0 && IsIn(BookBlanks, line[before - 1]))
        --before;
    return before > 0 && line[before - 1] == ':';
}

// An author remark right after the quotation: where the author voice begins and where its words do.
struct RemarkAfter {
    std::size_t author;
    std::size_t words;
};

// Finds the remark that follows a quotation, with or without a comma or a dash: «Поздно», —
// подумал он; «Поздно!» — подумал он; «Дурак я!» подумал он; «Уеду» – решил он. A dash, or the
// quotation's own punctuation, and a remark's words (FindRemark), or a lowercase word after
// punctuation and a dash, tell it from a quoted name or word: «Заря» — это газета, «Заря» стояла у
// причала, этих «новых оголтелых», как она их называла.
std::optional<RemarkAfter> FindRemarkAfter(std::string_view line, Quotation quotation)
{
    const bool inside = quotation.close > quotation.open + 1 && IsRemarkPunctuation(line[quotation.close - 1]);
    bool punctuation = inside;
    std::size_t at = quotation.close + 1;
    for (; at < line.size() && IsRemarkPunctuation(line[at]); ++at)
        punctuation = true;
    while (at < line.size() && IsIn(BookBlanks, line[at]))
        ++at;
    const std::size_t length = DashLengthAt(line, at);
    const bool dash = length != 0 && at + length < line.size() && IsIn(BookBlanks, line[at + length]);
    const std::size_t words = dash ? at + length : at;
    if (!(dash || inside) ||
        !(FindRemark(line, words, EndsSentence(PunctuationBefore(line, at, quotation.open + 1))) ||
          (dash && punctuation && LowercaseFollows(line, words))))
        return std::nullopt;
    return RemarkAfter{dash ? at : quotation.close + 1, words};
}

// Whether anything but punctuation and blanks follows the quotation in its line.
bool TextFollows(std::string_view line, Quotation quotation)
{
    for (std::size_t at = quotation.close + 1; at < line.size(); ++at)
        if (!IsRemarkPunctuation(line[at]) && !IsIn(BookBlanks, line[at]))
            return true;
    return false;
}

// Switches to the speech voice at the quotation's opening mark, and inside it up to `close` as a
// stretch of dialogue; gives the voice at `close`.
Voice SwitchInside(std::string_view line, std::size_t open, std::size_t close, std::vector<VoiceSwitch>& switches)
{
    switches.push_back({open, Voice::Speech});
    return AppendSpeechSwitches(line, open + 1, close, switches);
}

// Whether the quotation stands as a sentence, or sentences, of its own: it opens the line or
// follows the end of a sentence, holds more than a word, and ends a sentence, with the
// punctuation inside it or right after it, before the line's end or the next sentence: «Вот
// видишь ли, Петр Андреич… Не прикажешь ли?», but not «Друг здравия» – газета.
bool StandsAsSentence(std::string_view line, Quotation quotation)
{
    std::size_t before = quotation.open;
    while (before > 0 && IsIn(BookBlanks, line[before - 1]))
        --before;
    if (quotation.open != FirstNonBlank(line) && !(before > 0 && EndsSentence(line[before - 1])))
        return false;
    const std::string_view inside = line.substr(quotation.open + 1, quotation.close - quotation.open - 1);
    if (inside.find_first_of(" \xA0") == std::string_view::npos)
        return false;
    std::size_t after = quotation.close + 1;
    bool ends = EndsSentence(line[quotation.close - 1]);
    for (; after < line.size() && IsRemarkPunctuation(line[after]); ++after)
        ends = ends || EndsSentence(line[after]);
    if (!ends)
        return false;
    while (after < line.size() && IsIn(BookBlanks, line[after]))
        ++after;
    return after == line.size() || IsIn(UppercaseLetters, line[after]) || IsQuotationOpener(line[after]);
}

// Whether a colon, with a verb before it, introduces the quotation: Он сказал: «Иди», but not
// было написано: «Воры и бунтовщики».
bool IntroducedBySpeechVerb(std::string_view line, Quotation quotation)
{
    std::size_t before = quotation.open;
    while (before > 0 && IsIn(BookBlanks, line[before - 1]))
        --before;
    return before > 0 && line[before - 1] == ':' && VerbBeforeColon(line, before - 1);
}

// Gives the author voice back after a quotation of speech that ends in `voice`, at its remark
// when one follows; tells where to look for the next quotation.
std::size_t EndQuotation(std::string_view line, Quotation quotation, Voice voice,
                         const std::optional<RemarkAfter>& remarkAfter, std::vector<VoiceSwitch>& switches)
{
    if (voice == Voice::Author)
        return quotation.close + 1;
    if (remarkAfter) {
        switches.push_back({remarkAfter->author, Voice::Author});
        return remarkAfter->words;
    }
    // At the end of the line, the line's closing author switch does it.
    if (TextFollows(line, quotation))
        switches.push_back({quotation.close + 1, Voice::Author});
    return quotation.close + 1;
}

std::size_t SwitchQuotation(std::string_view line, Quotation quotation, std::vector<VoiceSwitch>& switches)
{
    const std::size_t ownSwitches = switches.size();
    const Voice voice = SwitchInside(line, quotation.open, quotation.close, switches);
    const bool remarkInside = switches.size() > ownSwitches + 1;
    const std::optional<RemarkAfter> remarkAfter = FindRemarkAfter(line, quotation);
    if (!remarkInside && !remarkAfter && !IntroducedBySpeechVerb(line, quotation) && !StandsAsSentence(line, quotation)) {
        switches.resize(ownSwitches);
        return quotation.close + 1;
    }
    return EndQuotation(line, quotation, voice, remarkAfter, switches);
}

// Whether the quotation that opens at `open` and does not close in its line is speech that goes
// on in the next paragraphs: a colon introduces it, or it opens the line.
bool OpensLongQuotation(std::string_view line, std::size_t open)
{
    return open == FirstNonBlank(line) || IntroducedByColon(line, {open, open});
}

} // namespace

QuotationFinder::Next QuotationFinder::SwitchAt(std::string_view line, std::size_t open, bool mayStayOpen,
                                                std::vector<VoiceSwitch>& switches)
{
    const std::size_t pair = PairOpenedBy(line[open]);
    const std::size_t close = unclosed_[pair] ? std::string_view::npos : ClosingMark(line, open, pair);
    if (close != std::string_view::npos)
        return {SwitchQuotation(line, {open, close}, switches), false};
    if (mayStayOpen && OpensLongQuotation(line, open)) {
        SwitchInside(line, open, line.size(), switches);
        return {line.size(), true};
    }
    unclosed_[pair] = true;
    return {open + 1, false};
}

QuotationFinder::Next QuotationFinder::SwitchContinued(std::string_view line, std::vector<VoiceSwitch>& switches)
{
    const std::size_t open = FirstNonBlank(line);
    const std::size_t close = ClosingMark(line, open, PairOpenedBy(line[open]));
    if (close == std::string_view::npos) {
        SwitchInside(line, open, line.size(), switches);
        return {line.size(), true};
    }
    const Quotation quotation{open, close};
    const Voice voice = SwitchInside(line, open, close, switches);
    return {EndQuotation(line, quotation, voice, FindRemarkAfter(line, quotation), switches), false};
}

bool ContinuesQuotation(std::string_view line)
{
    const std::size_t open = FirstNonBlank(line);
    return open < line.size() && IsQuotationOpener(line[open]);
}

} // namespace sermora
