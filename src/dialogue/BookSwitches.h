#pragma once

#include "dialogue/BookLayout.h"
#include "dialogue/BookParagraph.h"
#include "dialogue/BookQuotes.h"
#include "dialogue/BookRemarks.h"
#include "dialogue/VoiceSwitch.h"
#include "document/LineKind.h"
#include "document/TStringList.h"

#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace sermora {

// Finds dialogue the way a reader of a printed book does, one line at a time, and appends the
// line's voice switches to `switches` in the order of their positions.
//
// A dialogue line opens, after any indent of spaces, tabs or no-break spaces, with an em dash, an
// en dash, a hyphen or a double hyphen followed by a space or a no-break space, and holds more
// than the dashes, stars and blanks that separator rows are drawn with.
// It switches to the speech voice at that dash, and ends with the author voice; in between, its
// remarks, the author's sentences in brackets and the quotations in the author's words switch as
// AppendSpeechSwitches finds them.
//
// Any other line is narration (AppendNarrationSwitches): only the quotations of speech and the
// dialogue run into it are switched, and it then ends with the author voice too. Headings,
// separators, footnotes and empty lines get nothing.
// Tells whether the line leaves a quotation open (see QuotationFinder). With `remarks`, the remarks
// its dialogue switches to the author voice at are logged there (AppendSpeechSwitches).
QuotationEnd AppendBookSwitches(std::string_view line, std::vector<VoiceSwitch>& switches,
                                RemarkLog* remarks = nullptr);

// The voice switches of one line, as AppendBookSwitches finds them.
std::vector<VoiceSwitch> BookSwitches(std::string_view line);

// Finds the voice switches of a document's lines, handed to it one after another in document
// order: AppendBookSwitches, and what a line needs from the lines before it. The first line that
// holds a letter or a digit opens with the tag of its own voice, so that the title and the
// opening narration are read by the author voice, not by whatever voice the reader starts with.
// A quotation left open keeps the speech voice in the paragraphs that continue it.
//
// With the kinds of the lines that a book's markup gives, one for each line, a heading is never
// dialogue and ends a quotation left open: it is read by the author voice, in which every line
// before it ends. Such a book is never taken for hard-wrapped text.
//
// In a hard-wrapped text (DetectHardWrap) the rules go by paragraphs instead of lines: a
// paragraph's lines are read as one (WrappedParagraph), and its voice is carried over each line
// that continues it, which opens with the speech tag when it goes on with the speech.
class BookSwitchFinder {
public:
    // Looks at the layout of the whole document once. The finder is then handed its lines in
    // order, and reads the ones after the line handed from `lines`, which must outlive it.
    explicit BookSwitchFinder(const TStringList& lines, std::span<const LineKind> kinds = {});

    void operator()(std::string_view line, std::vector<VoiceSwitch>& switches);

    // Told each paragraph with text or without (a line, or the joined lines of a hard-wrapped
    // paragraph), the switches found in it, before they are handed out line by line, and the
    // remarks its dialogue lines and replies switch at, in order (not those in quotations). It
    // may set the switches' `speaker`, which the switches handed out for the paragraph's lines
    // then carry.
    using ParagraphObserver = std::function<void(std::string_view paragraph, std::span<VoiceSwitch> switches,
                                                 std::span<const FoundRemark> remarks)>;
    void ObserveParagraphs(ParagraphObserver observer) { observer_ = std::move(observer); }

private:
    // The rules for a line, or for the joined lines of a paragraph.
    void AppendParagraphSwitches(std::string_view paragraph, std::vector<VoiceSwitch>& switches);
    // Opens the first line with text with the tag of its voice; `lineSwitches` is where the
    // line's switches begin.
    void OpenFirstText(std::string_view line, std::size_t lineSwitches, std::vector<VoiceSwitch>& switches);

    const TStringList* lines_;
    std::span<const LineKind> kinds_;
    std::optional<HardWrap> wrap_;
    TStringList::Index next_ = 0; // the line the finder is handed next
    WrappedParagraph paragraph_;
    std::vector<VoiceSwitch> found_; // the switches of a joined paragraph
    bool textSeen_ = false;
    QuotationEnd quotation_ = QuotationEnd::Closed;
    ParagraphObserver observer_;
    RemarkLog remarks_; // of the paragraph, for the observer
};

} // namespace sermora
