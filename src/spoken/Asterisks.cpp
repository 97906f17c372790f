#include "spoken/SpokenPasses.h"

namespace sermora {

namespace {

// The short pause for a name left out: the reader stops as the eye does at the asterisks.
constexpr int kOmissionPause = 300;

bool IsStar(const LineWork& work, std::size_t i)
{
    return work.Is(i, '*');
}

// Whether the line holds nothing but asterisks and spaces.
bool IsStarLine(const LineWork& work)
{
    bool star = false;
    for (std::size_t i = 0; i < work.Count(); ++i) {
        if (IsStar(work, i))
            star = true;
        else if (work.Kind(i) != TokenKind::Space)
            return false;
    }
    return star;
}

} // namespace

void DropAsterisks(LineWork& work)
{
    if (!work.Holds(kHoldsStar))
        return;
    if (IsStarLine(work)) {
        work.Say(0, work.Count(), "");
        work.context.role = LineRole::SceneBreak;
        return;
    }
    for (std::size_t i = 0; i < work.Count(); ++i) {
        if (!IsStar(work, i) || !work.Free(i, i + 1))
            continue;
        std::size_t end = i + 1;
        while (IsStar(work, end))
            ++end;
        // Glued to a word ("N***", "слово*") it marks a name or a note; standing alone, a name
        // left out, read as a pause.
        const bool glued = (i > 0 && work.IsWord(i - 1)) || work.IsWord(end);
        if (!glued)
            work.Break(work.tokens[i].begin, kOmissionPause);
        work.Say(i, end, "");
        i = end - 1;
    }
}

} // namespace sermora
