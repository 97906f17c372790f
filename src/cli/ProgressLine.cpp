/*
 * Formats a rendering's progress as one terminal line and redraws it in place. ProgressText turns
 * the figures of FiguresOf into a percentage, elapsed and remaining clocks and a real-time factor,
 * showing "?" for a figure that is absent. ProgressLine::Update redraws at most every 250 ms,
 * apart from the first and the final update, and Finish adds a newline only after something was
 * drawn.
 */
#include "cli/ProgressLine.h"

#include <cmath>

namespace sermora::cli {

namespace {

constexpr auto kUpdateInterval = std::chrono::milliseconds(250);

std::string Clock(double seconds)
{
    // Negative seconds show as zero; 3725.4 rounds to 3725 and prints as "1:02:05".
    const long whole = std::lround(std::max(seconds, 0.0));
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
    return text;
}

} // namespace

std::string ProgressText(const RenderProgress& progress, std::chrono::duration<double> elapsed)
{
    const ProgressFigures figures = FiguresOf(progress, elapsed.count());
    const std::string left = figures.leftSeconds ? Clock(*figures.leftSeconds) : "?";
    const std::string factor = figures.realTimeFactor ? std::to_string(std::lround(*figures.realTimeFactor)) : "?";
    char text[160];
    // The share is truncated, not rounded, so 0.999 shows 99% until the render is complete.
    std::snprintf(text, sizeof text, "%3d%%  %s elapsed, %s left, %s x real time", static_cast<int>(figures.share * 100),
                  Clock(figures.elapsedSeconds).c_str(), left.c_str(), factor.c_str());
    return text;
}

ProgressLine::ProgressLine(std::FILE* out) : out_(out), start_(std::chrono::steady_clock::now()) {}

void ProgressLine::Update(const RenderProgress& progress)
{
    const auto now = std::chrono::steady_clock::now();
    // The final update always passes the throttle, so the line never stops short of 100%.
    const bool last = progress.doneBytes == progress.totalBytes;
    if (written_ && now - shown_ < kUpdateInterval && !last)
        return;
    shown_ = now;
    written_ = true;
    // Erases what is left of a longer line before.
    std::fprintf(out_, "\r%s\033[K", ProgressText(progress, now - start_).c_str());
    std::fflush(out_);
}

void ProgressLine::Finish()
{
    if (written_)
        std::fputc('\n', out_);
}

} // namespace sermora::cli
