#include "dialogue/BookQuotes.h"

#include "dialogue/BookRemarks.h"
#include "dialogue/BookText.h"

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
constexpr std::array<QuotePair, 4> kQuotePairs{{{'\xAB', "\xBB"}, {'\x84', "\x93\x94"}, {'\x93', "\x94"}, {'"', "\""}}};
constexpr CharClass QuoteOpeners = CharClass::Of({{0x22, 0x22}, {0x84, 0x84}, {0x93, 0x93}, {0xAB, 0xAB}});

std::size_t PairOpenedBy(char open)
{
    std::size_t pair = 0;
    while (kQuotePairs[pair].open != open)
        ++pair;
    return pair;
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

// The dash of an author remark right after the quotation, as in «Поздно», — подумал он, or in
// «Поздно!» — подумал он. The punctuation tells it from a dash after a quoted name: «Заря» — это
// газета.
std::optional<std::size_t> RemarkDashAfter(std::string_view line, Quotation quotation)
{
    bool punctuation = quotation.close > quotation.open + 1 && IsRemarkPunctuation(line[quotation.close - 1]);
    std::size_t at = quotation.close + 1;
    for (; at < line.size() && IsRemarkPunctuation(line[at]); ++at)
        punctuation = true;
    while (at < line.size() && IsIn(BookBlanks, line[at]))
        ++at;
    const std::size_t length = DashLengthAt(line, at);
    if (!punctuation || length == 0 || at + length >= line.size() || !IsIn(BookBlanks, line[at + length]) ||
        !LowercaseFollows(line, at + length))
        return std::nullopt;
    return at;
}

// Whether anything but punctuation and blanks follows the quotation in its line.
bool TextFollows(std::string_view line, Quotation quotation)
{
    for (std::size_t at = quotation.close + 1; at < line.size(); ++at)
        if (!IsRemarkPunctuation(line[at]) && !IsIn(BookBlanks, line[at]))
            return true;
    return false;
}

// Adds the quotation's switches when it is speech and tells where to look for the next one. A
// quotation that is neither introduced by a colon nor goes with an author remark, such as a name
// or a title, is left to the author voice.
std::size_t SwitchQuotation(std::string_view line, Quotation quotation, std::vector<VoiceSwitch>& switches)
{
    const std::size_t ownSwitches = switches.size();
    Voice voice = Voice::Speech;
    switches.push_back({quotation.open, voice});
    bool remarkInside = false;
    for (std::size_t at = quotation.open + 1; at < quotation.close; ++at) {
        const std::size_t length = DashLengthAt(line, at);
        if (length != 0 && IsSwitchDash(line, at, length, quotation.open + 1) && EndsStretch(line, at + length, voice)) {
            voice = OtherVoice(voice);
            switches.push_back({at, voice});
            remarkInside = true;
            at += length - 1;
        }
    }
    const std::optional<std::size_t> remarkAfter = RemarkDashAfter(line, quotation);
    if (!remarkInside && !remarkAfter && !IntroducedByColon(line, quotation)) {
        switches.resize(ownSwitches);
        return quotation.close + 1;
    }
    if (voice == Voice::Author)
        return quotation.close + 1;
    if (remarkAfter) {
        switches.push_back({*remarkAfter, Voice::Author});
        return *remarkAfter + DashLengthAt(line, *remarkAfter);
    }
    // At the end of the line, the line's closing author switch does it.
    if (TextFollows(line, quotation))
        switches.push_back({quotation.close + 1, Voice::Author});
    return quotation.close + 1;
}

} // namespace

void AppendQuotationSwitches(std::string_view line, std::vector<VoiceSwitch>& switches)
{
    // Once a kind of quotation has found no closing mark, none after it can: keeps the search linear.
    std::array<bool, kQuotePairs.size()> unclosed{};
    std::size_t at = 0;
    while (at < line.size()) {
        if (!IsIn(QuoteOpeners, line[at])) {
            ++at;
            continue;
        }
        const std::size_t pair = PairOpenedBy(line[at]);
        const std::size_t close =
            unclosed[pair] ? std::string_view::npos : line.find_first_of(kQuotePairs[pair].close, at + 1);
        if (close == std::string_view::npos) {
            unclosed[pair] = true;
            ++at;
            continue;
        }
        at = SwitchQuotation(line, {at, close}, switches);
    }
}

} // namespace sermora
