#pragma once

#include "audio/SoundFormat.h"
#include "speakable/SpeakableText.h"

#include <QString>
#include <QStringList>

namespace sermora {

// The file types of the save dialog, SAPI tags (today's output) first.
inline const QString kSapiFileType = QStringLiteral("Текст с тегами SAPI (*.txt)");
inline const QString kSsmlFileType = QStringLiteral("SSML (*.ssml)");

inline QStringList SaveFileTypes()
{
    return {kSapiFileType, kSsmlFileType};
}

// The file a save writes and its format.
struct SaveTarget {
    QString fileName;
    OutputFormat format;
};

// Where and how to save, for the name confirmed in the save dialog with `fileType` selected: a
// name ending in ".ssml" is SSML whatever the type; else the type decides, and a name ending in
// ".txt" takes ".ssml" in its place for SSML. The dialog itself gives a name typed without a
// suffix the type's.
SaveTarget SaveTargetOf(const QString& fileName, const QString& fileType);

// The book's name without the suffix of its format (book.fb2.zip: book): the folder offered for
// its chapters' sound.
QString BookNameWithoutSuffix(const QString& bookName);

// The name the save dialog offers for the result of the book `bookName`: the book's own name,
// without the suffix of its format, with the suffix of `fileType` (book.fb2.zip: book.txt or
// book.ssml).
QString SaveNameOfBook(const QString& bookName, const QString& fileType);

// The file types of "Сохранить аудио…", one for each sound format, Ogg Vorbis first.
QStringList SoundFileTypes();

// The format of one of those types (Ogg Vorbis for another text), and the type of a format.
SoundFormat SoundFormatOfType(const QString& fileType);
QString SoundFileTypeOf(SoundFormat format);

// Where and how to save sound for the name confirmed with `fileType` selected: a name whose
// suffix is a sound format's is in that format whatever the type, else in the type's. One file
// per chapter goes into the folder named as the file without its suffix.
struct SoundTarget {
    QString path; // the file, or the folder of the chapters
    SoundFormat format;
};

SoundTarget SoundTargetOf(const QString& fileName, const QString& fileType, bool splitChapters);

} // namespace sermora
