#include "app/RecentFiles.h"

#include "app/WindowSettings.h"

#include <QFileInfo>
#include <QSettings>

namespace sermora {

namespace {

const QString kRecent = QStringLiteral("files/recent");

} // namespace

QStringList ReadRecentFiles()
{
    QStringList files = ProgramSettings()->value(kRecent).toStringList();
    // A settings file edited by hand may hold more, or one twice.
    files.removeDuplicates();
    files.removeAll(QString());
    return files.mid(0, kRecentFiles);
}

QStringList AddRecentFile(const QString& file)
{
    const QString path = QFileInfo(file).absoluteFilePath();
    QStringList files = ReadRecentFiles();
    files.removeAll(path);
    files.prepend(path);
    files = files.mid(0, kRecentFiles);
    ProgramSettings()->setValue(kRecent, files);
    return files;
}

} // namespace sermora
