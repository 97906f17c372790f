#include "app/SaveFileType.h"

#include "app/FileDialog.h"

#include <QFileInfo>

namespace sermora {

namespace {

bool HasSuffix(const QString& fileName, const QString& suffix)
{
    return QFileInfo(fileName).suffix().compare(suffix, Qt::CaseInsensitive) == 0;
}

} // namespace

SaveTarget SaveTargetOf(const QString& fileName, const QString& fileType)
{
    if (HasSuffix(fileName, QStringLiteral("ssml")))
        return {fileName, OutputFormat::Ssml};
    if (fileType != kSsmlFileType)
        return {fileName, OutputFormat::Sapi};
    QString target = fileName;
    if (HasSuffix(target, QStringLiteral("txt")))
        target.replace(target.size() - 3, 3, QStringLiteral("ssml"));
    return {target, OutputFormat::Ssml};
}

QString SaveNameOfBook(const QString& bookName, const QString& fileType)
{
    QString name = bookName;
    for (const QString& suffix : {QStringLiteral(".fb2.zip"), QStringLiteral(".fb2"), QStringLiteral(".epub"),
                                  QStringLiteral(".zip"), QStringLiteral(".txt")}) {
        if (name.endsWith(suffix, Qt::CaseInsensitive)) {
            name.chop(suffix.size());
            break;
        }
    }
    return name + QLatin1Char('.') + FileDialog::DefaultSuffixOf(fileType);
}

} // namespace sermora
