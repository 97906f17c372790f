#include "app/ApplicationTitle.h"
#include "app/ErrorBox.h"
#include "app/FileDialog.h"
#include "app/QtCatalog.h"
#include "app/Sermora.h"
#include "MUnit.h"
#include "document/SaveCopy.h"
#include "voices/TSpVoice.h"

#include <QApplication>
#include <QIcon>

namespace {

// The icon of both windows and of the task-bar entry.
QIcon ApplicationIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48})
        icon.addFile(QStringLiteral(":/icons/sermora-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // The name, not the display name: Qt would append a display name to every window's caption.
    QApplication::setApplicationName(QString::fromUtf8(sermora::kApplicationTitle));
    QApplication::setApplicationVersion(QStringLiteral(SERMORA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("sermora"));
    QApplication::setWindowIcon(ApplicationIcon());
    sermora::InstallQtRussianCatalog(application);

    sermora::TSpVoice speechVoice;
    sermora::QtFileDialogs fileDialogs;
    sermora::MessageErrorBox errorBox;
    sermora::Sermora program(speechVoice, fileDialogs, errorBox);
    for (const sermora::AbandonedCopy& copy : sermora::FindAbandonedCopies())
        errorBox.Show(QString::fromUtf8(sermora::ErrorBoxText(sermora::AbandonedCopyWarning(copy))));
    program.CreateWindows();
    program.MForm->show();
    return QApplication::exec();
}
