#include "app/ApplicationTitle.h"
#include "app/ErrorBox.h"
#include "app/FileDialog.h"
#include "app/QtCatalog.h"
#include "app/SaveQuestion.h"
#include "app/Sermora.h"
#include "app/WindowMessages.h"
#include "MUnit.h"
#include "document/SaveCopy.h"
#include "voices/TSpVoice.h"

#include "SermoraVersion.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>

#include <cstdio>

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
    // The settings are kept under this name, whatever the title.
    QApplication::setOrganizationName(QStringLiteral("sermora"));
    QApplication::setApplicationVersion(QStringLiteral(SERMORA_DISPLAY_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("sermora"));
    QApplication::setWindowIcon(ApplicationIcon());
    sermora::InstallQtRussianCatalog(application);

    // `sermora FILE`, as the desktop entry starts it for a file opened with it.
    QCommandLineParser arguments;
    arguments.setApplicationDescription(QStringLiteral("Обработка диалогов: прямая речь и текст автора читаются "
                                                       "двумя разными голосами."));
    arguments.addHelpOption();
    arguments.addVersionOption();
    arguments.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Текст или книга, которые открыть."),
                                    QStringLiteral("[FILE]"));
    arguments.process(application);
    if (arguments.positionalArguments().size() > 1) {
        std::fputs("sermora: at most one FILE\n", stderr);
        return 2;
    }
    const QString file = arguments.positionalArguments().value(0);

    sermora::TSpVoice speechVoice;
    sermora::QtFileDialogs fileDialogs;
    sermora::MessageErrorBox errorBox;
    sermora::MessageSaveQuestion saveQuestion;
    sermora::Sermora program(speechVoice, fileDialogs, errorBox, saveQuestion);
    for (const sermora::AbandonedCopy& copy : sermora::FindAbandonedCopies())
        errorBox.ShowWarning(sermora::WindowMessage(sermora::AbandonedCopyWarning(copy)) + QLatin1Char('.'));
    program.CreateWindows(file);
    program.MForm->show();
    return QApplication::exec();
}
