/*
 * Turns the names and file types confirmed in the save dialogs into what gets written: text as
 * SAPI tags or SSML, sound in one of the formats of kSoundFileTypes, and the name offered for a
 * book. Types are matched by their exact display text, so a text not in the table falls back to
 * its first entry, Ogg Vorbis.
 */
#include "app/SaveFileType.h"

#include "app/FileDialog.h"

#include <QFileInfo>

namespace sermora {

namespace {

bool HasSuffix(const QString& fileName, const QString& suffix)
{
    // Only the last suffix counts, without regard to case: "a.TXT" and "a.b.txt" both match "txt".
    return QFileInfo(fileName).suffix().compare(suffix, Qt::CaseInsensitive) == 0;
}

// The sound formats by the names of their file types.
constexpr std::pair<SoundFormat, const char*> kSoundFileTypes[] = {
    {SoundFormat::Ogg, "Ogg Vorbis (*.ogg)"}, {SoundFormat::M4b, "Аудиокнига M4B (*.m4b)"},
    {SoundFormat::Opus, "Opus (*.opus)"},     {SoundFormat::Mp3, "MP3 (*.mp3)"},
    {SoundFormat::Flac, "FLAC (*.flac)"},     {SoundFormat::Wav, "WAV (*.wav)"},
};

} // namespace

QStringList SoundFileTypes()
{
    QStringList types;
    for (const auto& [format, type] : kSoundFileTypes)
        types << QString::fromUtf8(type);
    return types;
}

SoundFormat SoundFormatOfType(const QString& fileType)
{
    for (const auto& [known, type] : kSoundFileTypes)
        if (fileType == QString::fromUtf8(type))
            return known;
    return kSoundFileTypes[0].first;
}

QString SoundFileTypeOf(SoundFormat format)
{
    for (const auto& [known, type] : kSoundFileTypes)
        if (known == format)
            return QString::fromUtf8(type);
    return QString::fromUtf8(kSoundFileTypes[0].second);
}

SoundTarget SoundTargetOf(const QString& fileName, const QString& fileType, bool splitChapters)
{
    const QFileInfo file(fileName);
    SoundFormat format = SoundFormatOfType(fileType);
    const std::optional<SoundFormat> named = SoundFormatNamed(file.suffix().toLower().toStdString());
    // A recognised suffix overrides the selected type.
    if (named)
        format = *named;
    if (!splitChapters)
        return {fileName, format};
    // Split into chapters with a recognised suffix, the name loses its last suffix to name the
    // folder: "/b/book.mp3" gives "/b/book"; a name without one is used whole as the folder.
    return {named ? file.absolutePath() + QLatin1Char('/') + file.completeBaseName() : fileName, format};
}

SaveTarget SaveTargetOf(const QString& fileName, const QString& fileType)
{
    if (HasSuffix(fileName, QStringLiteral("ssml")))
        return {fileName, OutputFormat::Ssml};
    if (fileType != kSsmlFileType)
        return {fileName, OutputFormat::Sapi};
    QString target = fileName;
    // "notes.txt" with SSML selected becomes "notes.ssml"; replacing the last three characters
    // relies on the suffix check just made, which also lets "notes.TXT" through.
    if (HasSuffix(target, QStringLiteral("txt")))
        target.replace(target.size() - 3, 3, QStringLiteral("ssml"));
    return {target, OutputFormat::Ssml};
}

QString BookNameWithoutSuffix(const QString& bookName)
{
    QString name = bookName;
    // ".fb2.zip" is tried before ".zip" and ".fb2", so "book.fb2.zip" loses both parts; only the
    // first matching suffix is removed.
    for (const QString& suffix : {QStringLiteral(".fb2.zip"), QStringLiteral(".fb2"), QStringLiteral(".epub"),
                                  QStringLiteral(".zip"), QStringLiteral(".txt")}) {
        if (name.endsWith(suffix, Qt::CaseInsensitive)) {
            name.chop(suffix.size());
            break;
        }
    }
    return name;
}

QString SaveNameOfBook(const QString& bookName, const QString& fileType)
{
    return BookNameWithoutSuffix(bookName) + QLatin1Char('.') + FileDialog::DefaultSuffixOf(fileType);
}

} // namespace sermora
