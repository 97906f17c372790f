#pragma once

#include "dialogue/BookBytes.h"
#include "dialogue/VoiceSwitch.h"

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

namespace sermora {

// Whether a line leaves a quotation open for the next paragraphs.
enum class QuotationEnd { Closed, Open };

// Whether a byte opens a quotation: « „ “ or the straight double quote.
inline bool IsQuotationOpener(char c)
{
    return IsIn(QuoteOpeners, c);
}

// Finds the quotations of speech in a line, handed the quotation marks that may open them one
// after another. A quotation (in «», „“, “” or straight double quotes; guillemets nest) is speech
// when a colon with a verb before it introduces it (VerbBeforeColon), when it holds an author
// remark or one follows it, with or without a comma or a dash between, as in «Поздно, — думал он,
// — слишком поздно» or «Дурак я!» подумал он, or when it stands as a sentence of its own. Inside
// it the words are read as dialogue (AppendSpeechSwitches). Any other is a title, a sign or a
// word the author quotes: «Заря» стояла у причала; было написано: «Воры и бунтовщики».
class QuotationFinder {
public:
    // The kinds of quotation: «», „“ (or „”), “” and a pair of straight double quotes.
    static constexpr std::size_t kKinds = 4;

    // Where to go on in the line, and whether the quotation was left open at its end.
    struct Next {
        std::size_t at;
        bool leftOpen;
    };

    // Appends the switches of the quotation opened at `open` when it is speech: to the speech
    // voice at its opening mark, alternately to the author and the speech voice at its remark
    // dashes, and to the author voice after it or at its remark. When it does not close in the
    // line, and `mayStayOpen`, a quotation that a colon introduces or that opens the line is speech
    // to the line's end and left open: by the Russian convention for quotations and letters over
    // several paragraphs, it goes on in the next paragraphs that open with a quotation mark.
    Next SwitchAt(std::string_view line, std::size_t open, bool mayStayOpen, std::vector<VoiceSwitch>& switches);

    // The switches of the quotation that a paragraph continues (ContinuesQuotation holds): speech
    // from its opening mark until the quotation closes, and after it as SwitchAt.
    Next SwitchContinued(std::string_view line, std::vector<VoiceSwitch>& switches);

private:
    // Once a kind of quotation has found no closing mark, no later one can: keeps the search linear.
    std::array<bool, kKinds> unclosed_{};
};

// Whether the line opens, after any indent, with a quotation mark, as the paragraphs of a long
// quotation do.
bool ContinuesQuotation(std::string_view line);

} // namespace sermora
