#include "spoken/SpokenPasses.h"

namespace sermora {

namespace {

// The pause after a line, told by what it is and what comes after it; none at the end of the
// text, or before a scene break, which makes its own.
int PauseAfter(const LineContext& context, const Pauses& pauses)
{
    if (context.next == LineRole::Blank)
        return 0;
    switch (context.role) {
    case LineRole::Blank: return 0;
    case LineRole::SceneBreak: return pauses.sceneBreak;
    case LineRole::Heading: return context.next == LineRole::Heading ? pauses.paragraph : pauses.heading;
    case LineRole::Text: break;
    }
    switch (context.next) {
    case LineRole::Blank: // the end of the text, told above
    case LineRole::SceneBreak: return 0;
    case LineRole::Heading: return pauses.chapterEnd;
    case LineRole::Text: break;
    }
    return pauses.paragraph;
}

} // namespace

void AddLinePause(LineWork& work, const Pauses& pauses)
{
    if (const int pause = PauseAfter(work.context, pauses); pause > 0)
        work.Break(work.line.size(), pause);
}

} // namespace sermora
