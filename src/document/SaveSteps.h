#pragma once

namespace sermora {

// The points of a save that a test stops it at, to know the state each one leaves.
enum class SaveStep {
    BytesWritten,      // after each write of new content to the file
    CopyKept,          // in place: the old content is copied, the file not yet touched
    BeforeSync,        // all new content written, not yet made durable
    BeforeRename,      // the new file complete under its hidden name
    BeforeCopyRemoved, // in place: the new content durable, the copy of the old not yet gone
};

// Called at each step; null, and so nothing, unless a test sets it.
using SaveStepHook = void (*)(SaveStep step);
inline SaveStepHook saveStepHook = nullptr;

inline void ReachSaveStep(SaveStep step)
{
    if (saveStepHook != nullptr)
        saveStepHook(step);
}

} // namespace sermora
