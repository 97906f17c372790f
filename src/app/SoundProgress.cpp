#include "app/SoundProgress.h"

#include "app/BackgroundWork.h"
#include "app/RussianPlural.h"

#include <QApplication>
#include <QFontMetrics>
#include <QProgressDialog>
#include <QStyle>

#include <atomic>
#include <chrono>
#include <cmath>

namespace sermora {

namespace {

constexpr int kSteps = 1000;

QString Clock(double seconds)
{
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
    if (figures.realTimeFactor) {
        const long factor = std::lround(*figures.realTimeFactor);
        label += QStringLiteral("\nв %1 %2 быстрее, чем звучит")
                     .arg(factor)
                     .arg(RussianPlural(factor, QStringLiteral("раз"), QStringLiteral("раза"), QStringLiteral("раз")));
    }
    return label;
}

// A width that holds the longest label and the whole title, so that the dialog neither jumps as
// the figures change nor cuts its title.
int DialogWidth(const QProgressDialog& dialog)
{
    const QString longest = ProgressLabel({0.0, 35999.0, 35999.0, 1000.0}).section(QLatin1Char('\n'), 0, 0);
    const int label = QFontMetrics(dialog.font()).horizontalAdvance(longest);
    const QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    // The title bar also holds the window's icon and buttons.
    const int title = QFontMetrics(titleFont).horizontalAdvance(dialog.windowTitle())
                      + 4 * dialog.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    return std::max({label + 6 * dialog.style()->pixelMetric(QStyle::PM_LayoutLeftMargin), title, 360});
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
    dialog.setAutoReset(false);
    dialog.setFixedWidth(DialogWidth(dialog));
    std::atomic<bool> cancelled = false;
    QObject::connect(&dialog, &QProgressDialog::canceled, [&cancelled] { cancelled = true; });

    const auto start = std::chrono::steady_clock::now();
    RenderControl control;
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
