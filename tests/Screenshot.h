#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QWidget>

namespace sermora::testing {

// Saves `picture` to screenshots/<name>.png in the working folder, for looking at after a run.
inline void SavePicture(const QPixmap& picture, QString name)
{
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
    QDir().mkpath(QStringLiteral("screenshots"));
    picture.save(QStringLiteral("screenshots/%1.png").arg(name));
}

// Saves what a person sees of `window` as SavePicture does. Under a display server the screen itself is grabbed, dialogs over the
// window included; headless, where there is no screen to grab, the window draws itself.
inline void SaveScreenshot(QWidget& window, QString name)
{
    QPixmap picture;
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        picture = window.grab();
    } else {
        if (!QTest::qWaitForWindowExposed(&window))
            return;
        QCoreApplication::processEvents();
        const QRect frame = window.frameGeometry();
        picture = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(),
                                              frame.height());
    }
    SavePicture(picture, std::move(name));
}

} // namespace sermora::testing
