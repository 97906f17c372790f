/*
 * Runs a sound render under a progress dialog. The worker's progress callback works out the
 * figures on its own thread and posts a closure to the dialog, which sets the value and the label
 * on the GUI thread. The Cancel button sets an atomic flag, which the worker reads through
 * control.cancelled.
 */
#include "app/SoundProgress.h"

#include "app/BackgroundWork.h"

#include <QProgressDialog>

#include <atomic>
#include <chrono>
#include <cmath>

namespace sermora {

namespace {

// The dialog's range: a share of 0.5 sets the value to 500.
constexpr int kSteps = 1000;

QString Clock(double seconds)
{
    // A negative time shows as zero. 3725.4 seconds round to 3725, shown as 1:02:05.
    const long whole = std::lround(std::max(seconds, 0.0));
    return QStringLiteral("%1:%2:%3")
        .arg(whole / 3600)
        .arg(whole / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QString ProgressLabel(const ProgressFigures& figures)
{
    QString label = QStringLiteral("Запись аудио: прошло %1").arg(Clock(figures.elapsedSeconds));
    if (figures.leftSeconds)
        label += QStringLiteral(", осталось %1").arg(Clock(*figures.leftSeconds));
    if (figures.realTimeFactor)
        label += QStringLiteral("\nв %1 раз быстрее, чем звучит").arg(std::lround(*figures.realTimeFactor));
    return label;
}

} // namespace

void RunWithSoundProgress(QWidget* parent, const std::function<void(const RenderControl&)>& work)
{
    QProgressDialog dialog(QStringLiteral("Запись аудио…"), QStringLiteral("Отмена"), 0, kSteps, parent);
    dialog.setObjectName(QStringLiteral("soundProgress"));
    dialog.setWindowTitle(QStringLiteral("Сохранить аудио"));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(0);
    dialog.setAutoClose(false);
    // The dialog neither closes nor resets at the maximum, so it stays until the work returns and
    // the dialog goes out of scope.
    dialog.setAutoReset(false);
    std::atomic<bool> cancelled = false;
    // Atomic because the worker reads the flag while the GUI thread sets it.
    QObject::connect(&dialog, &QProgressDialog::canceled, [&cancelled] { cancelled = true; });

    const auto start = std::chrono::steady_clock::now();
    RenderControl control;
    // Captures the start time and the dialog by reference; both live until RunInBackground
    // returns.
    control.progress = [&](const RenderProgress& progress) {
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        const ProgressFigures figures = FiguresOf(progress, elapsed.count());
        // Posted to the dialog, which drops what is still pending once it is gone.
        QMetaObject::invokeMethod(&dialog, [&dialog, figures] {
            dialog.setValue(static_cast<int>(figures.share * kSteps));
            dialog.setLabelText(ProgressLabel(figures));
        }, Qt::QueuedConnection);
    };
    control.cancelled = [&cancelled] { return cancelled.load(); };
    dialog.show();
    RunInBackground([&] { work(control); });
}

} // namespace sermora
