#pragma once

#include "audio/SoundWorkers.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace sermora::cli {

// The line that tells on a terminal how far a rendering has come: the share done, the time
// taken and the time left, and the seconds of sound made for each second of it.
std::string ProgressText(const RenderProgress& progress, std::chrono::duration<double> elapsed);

// Writes ProgressText over itself on `out`, at most a few times a second.
class ProgressLine {
public:
    explicit ProgressLine(std::FILE* out);

    void Update(const RenderProgress& progress);
    // Ends the line, when one was written.
    void Finish();

private:
    std::FILE* out_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point shown_;
    bool written_ = false;
};

} // namespace sermora::cli
