/*
 * Runs the passes of SpokenPasses.h over one line, in a fixed order, on a LineWork kept between
 * calls, and hands back their changes.
 */
#include "spoken/SpokenText.h"

#include "spoken/SpokenPasses.h"

namespace sermora {

struct SpokenText::Work {
    LineWork line;
};

SpokenText::SpokenText(SpokenOptions options) : options_(std::move(options)), work_(std::make_unique<Work>()) {}

// Defaulted here, where Work is complete, as std::unique_ptr needs to destroy it.
SpokenText::~SpokenText() = default;

void SpokenText::Speak(std::string_view line, const LineContext& context, std::vector<SpokenChange>& changes)
{
    LineWork& work = work_->line;
    // An over-long line gets no changes, not even its pause.
    if (line.size() > kMaxSpokenLineBytes) {
        changes.clear();
        return;
    }
    // The user's lexicon may name any word: a plain line is plain only without one.
    if (options_.lexicon.Empty() && work.StartPlain(line, context)) {
        RestoreYo(work);
    } else {
        work.Start(line, context);
        DropFootnoteMarkers(work);
        DropAsterisks(work);
        SayNumbers(work);
        SayRomanNumerals(work);
        SayAbbreviations(work);
        RestoreYo(work);
        MarkForeignPassages(work);
        // Last, so an entry overrides earlier passes.
        ApplyLexicon(work, options_.lexicon);
    }
    AddLinePause(work, options_.pauses);
    work.Finish(changes);
}

} // namespace sermora
