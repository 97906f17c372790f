/*
 * Keeps the main window's choices between runs in the program's QSettings store, one fixed key per
 * field, and reads them back. Reading falls back to the field defaults for anything missing or
 * unrecognised. Writing stores the encoding by its command-line name or "auto", and the mode as
 * "book" or "exact". Each call opens its own settings object, which QSettings writes out when it
 * is destroyed at the call's end.
 */
#include "app/WindowSettings.h"

#include <QCoreApplication>
#include <QSettings>

#include <string>

namespace sermora {

namespace {

// Renaming a key makes the values stored under it by earlier runs unread.
const QString kAuthorVoice = QStringLiteral("voices/author");
const QString kSpeechVoice = QStringLiteral("voices/speech");
const QString kEncoding = QStringLiteral("text/encoding");
const QString kMode = QStringLiteral("text/mode");
const QString kFolder = QStringLiteral("files/folder");

// The encodings by the names the command line takes; "auto" for detection.
QString EncodingSetting(std::optional<TextEncoding> encoding)
{
    if (!encoding)
        return QStringLiteral("auto");
    switch (*encoding) {
    case TextEncoding::Windows1251:
        return QStringLiteral("cp1251");
    case TextEncoding::Koi8R:
        return QStringLiteral("koi8-r");
    // Any other encoding is stored as utf-8.
    default:
        return QStringLiteral("utf-8");
    }
}

} // namespace

std::unique_ptr<QSettings> ProgramSettings()
{
    return std::make_unique<QSettings>(QCoreApplication::organizationName(), QStringLiteral("sermora"));
}

WindowChoices ReadWindowChoices()
{
    const std::unique_ptr<QSettings> settings = ProgramSettings();
    WindowChoices choices;
    choices.authorVoice = settings->value(kAuthorVoice).toString();
    choices.speechVoice = settings->value(kSpeechVoice).toString();
    // A value the settings file was edited to that names no encoding leaves the detection on.
    choices.encoding = EncodingNamed(settings->value(kEncoding).toString().toStdString());
    // Only the exact text "book" picks Book; a missing or other value keeps Exact.
    if (settings->value(kMode).toString() == QLatin1String("book"))
        choices.mode = DialogueMode::Book;
    choices.folder = settings->value(kFolder).toString();
    return choices;
}

void WriteWindowChoices(const WindowChoices& choices)
{
    const std::unique_ptr<QSettings> settings = ProgramSettings();
    settings->setValue(kAuthorVoice, choices.authorVoice);
    settings->setValue(kSpeechVoice, choices.speechVoice);
    settings->setValue(kEncoding, EncodingSetting(choices.encoding));
    settings->setValue(kMode, choices.mode == DialogueMode::Book ? QStringLiteral("book") : QStringLiteral("exact"));
    settings->setValue(kFolder, choices.folder);
}

} // namespace sermora
