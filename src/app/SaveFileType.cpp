#include "app/SaveFileType.h"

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

} // namespace sermora
