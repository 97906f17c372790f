#include "spoken/SpokenPasses.h"

#include "spoken/Letters.h"

namespace sermora {

namespace {

// The entry for token `i`: by its printed spelling, or by the spelling a pass before gave it
// alone ("еще" as "ещё").
const LexiconEntry* EntryFor(const LineWork& work, const Lexicon& lexicon, std::size_t i)
{
    if (const LexiconEntry* entry = lexicon.Find(work.Lower(i)))
        return entry;
    const int change = work.changeOf[i];
    if (change < 0)
        return nullptr;
    const SpokenChange& covering = work.changes[static_cast<std::size_t>(change)];
    if (covering.begin != work.tokens[i].begin || covering.end != work.tokens[i].end || covering.text.empty())
        return nullptr;
    return lexicon.Find(Lowered(covering.text));
}

} // namespace

void ApplyLexicon(LineWork& work, const Lexicon& lexicon)
{
    if (lexicon.Empty())
        return;
    for (std::size_t i = 0; i < work.Count(); ++i) {
        if (!work.IsWord(i))
            continue;
        const LexiconEntry* entry = EntryFor(work, lexicon, i);
        if (entry == nullptr || !work.Release(i))
            continue;
        if (entry->stressed)
            work.Stress(i, entry->spoken, entry->phonemes);
        else
            work.Say(i, i + 1, entry->spoken);
    }
}

} // namespace sermora
