/*
 * Turns the core's English failure and warning messages into the Russian text the window shows. A
 * table of rules pairs an anchored English pattern with a Russian template whose %1… slots take
 * the captured pieces. Each piece is kept as it is, translated again as a message, mapped from an
 * errno text or turned into a time unit. TranslatedOrEmpty takes the first rule that matches, so
 * longer forms stand before the shorter ones they would otherwise fall into. WindowMessage and
 * WindowFailureText give texts for the error box; WindowWarning handles warnings with patterns of
 * its own.
 */
#include "app/WindowMessages.h"

#include "app/RussianPlural.h"
#include "document/ErrorMessage.h"
#include "document/Errors.h"
#include "document/FileErrors.h"

#include <QRegularExpression>

#include <cerrno>
#include <vector>

namespace sermora {

namespace {

// How a piece the pattern caught goes into the Russian text.
enum class Piece {
    Kept,    // as it is: a path, a name, a number, a library's report
    // The piece goes through Translated again, so a nested message, such as the reason after a
    // book's name, is turned too.
    Message, // one of the core's messages itself
    System,  // the system's text for an errno value
    Unit,    // "s" or "ms" of a time limit
};

// Slot %n takes capture group n, treated as pieces[n-1]; a slot beyond the number of pieces is
// copied as it stands.
struct Rule {
    QRegularExpression english;
    QString russian; // %1 … for the pieces, in order
    std::vector<Piece> pieces;
};

Rule R(const char* english, const char* russian, std::vector<Piece> pieces = {})
{
    // Anchoring with ^(?:…)$ makes each pattern match the whole message, not just a part of it;
    // DotMatchesEverythingOption lets (.*) cross the line breaks of a multi-line reason.
    return {QRegularExpression(QStringLiteral("^(?:%1)$").arg(QString::fromUtf8(english)),
                               QRegularExpression::DotMatchesEverythingOption),
            QString::fromUtf8(russian), std::move(pieces)};
}

using P = Piece;

const std::vector<Rule>& MessageRules()
{
    // The rules are built once, on first use. Their order matters, since the first match wins: the
    // lexicon form with a line number stands before the general lexicon form, the connect form
    // with ClassID before the plain one, the stream form of a sound write before the general one,
    // and the catch-all ClassID form after both connect forms.
    static const std::vector<Rule> rules = {
        R(R"~(Cannot open file "(.*)"\. (.*))~", "Не удалось открыть файл «%1»: %2", {P::Kept, P::System}),
        R(R"~(Cannot create file "(.*)"\. (.*))~", "Не удалось создать файл «%1»: %2", {P::Kept, P::System}),
        R(R"~(Cannot keep a copy of "(.*)" in "(.*)" while it is written in place\. (.*))~",
          "Не удалось сохранить копию «%1» в «%2», пока он перезаписывается: %3", {P::Kept, P::Kept, P::System}),
        R(R"~(Another save of "(.*)" is running)~", "Файл «%1» уже сохраняется", {P::Kept}),
        R(R"~(Cannot write "(.*)": (.*))~", "Не удалось записать «%1»: %2", {P::Kept, P::System}),
        R(R"~(Cannot write (\S+) sound to "(.*)": it is a stream, .*)~",
          "Нельзя записать звук %1 в «%2»: это поток, а заголовок файла %1 дописывается после звука", {P::Kept, P::Kept}),
        R(R"~(Cannot write (\S+) sound: (.*))~", "Не удалось записать звук %1: %2", {P::Kept, P::Kept}),
        R(R"~(A save of "(.*)" did not finish; its old content is kept in "(.*)")~",
          "Сохранение «%1» не завершилось; его прежнее содержимое сохранено в «%2»", {P::Kept, P::Kept}),
        R("Stream read error", "Ошибка чтения файла"),
        R("Stream write error", "Ошибка записи файла"),
        R(R"~(Cannot read book "(.*)": (.*))~", "Не удалось прочитать книгу «%1»: %2", {P::Kept, P::Message}),
        R(R"~(Cannot read lexicon "(.*)": line (\d+): (.*))~", "Не удалось прочитать словарь произношений «%1»: строка %2: %3",
          {P::Kept, P::Kept, P::Kept}),
        R(R"~(Cannot read lexicon "(.*)": (.*))~", "Не удалось прочитать словарь произношений «%1»: %2",
          {P::Kept, P::Message}),
        R(R"~(it is larger than the (.*) a book may have)~", "она больше %1, допустимых для книги", {P::Kept}),
        R(R"~(the file is larger than (\d+) bytes)~", "файл больше %1 байт", {P::Kept}),
        R(R"~(Cannot connect to speech-dispatcher: (.*), ClassID: (.*))~",
          "Не удалось подключиться к speech-dispatcher (адрес %2): %1", {P::System, P::Kept}),
        R(R"~(Cannot connect to speech-dispatcher: (.*))~", "Не удалось подключиться к speech-dispatcher: %1", {P::System}),
        R(R"~((.*), ClassID: (.*))~", "%1 (адрес %2)", {P::Message, P::Kept}),
        R(R"~(speech-dispatcher did not answer within (\d+) (m?s))~", "speech-dispatcher не ответил за %1 %2",
          {P::Kept, P::Unit}),
        R(R"~(speech-dispatcher did not start within (\d+) (m?s))~", "speech-dispatcher не запустился за %1 %2",
          {P::Kept, P::Unit}),
        R(R"~(Cannot start speech-dispatcher: (.*))~", "Не удалось запустить speech-dispatcher: %1", {P::System}),
        R(R"~(Cannot send to speech-dispatcher: (.*))~", "Не удалось отправить команду speech-dispatcher: %1", {P::System}),
        R(R"~(Cannot read from speech-dispatcher: (.*))~", "Не удалось прочитать ответ speech-dispatcher: %1", {P::System}),
        R(R"~(Cannot wait for speech-dispatcher: (.*))~", "Не удалось дождаться ответа speech-dispatcher: %1", {P::System}),
        R("speech-dispatcher closed the connection", "speech-dispatcher закрыл соединение"),
        R(R"~(Unexpected reply from speech-dispatcher(.*))~", "Неожиданный ответ speech-dispatcher%1", {P::Kept}),
        R(R"~(speech-dispatcher cannot be given the voice name "(.*)")~", "speech-dispatcher нельзя передать имя голоса «%1»",
          {P::Kept}),
        R(R"~(speech-dispatcher cannot be given the output module name "(.*)")~",
          "speech-dispatcher нельзя передать имя модуля «%1»", {P::Kept}),
        R(R"~(speech-dispatcher lists more than (\d+) voices or (\d+) MiB of them)~",
          "speech-dispatcher перечисляет больше %1 голосов или %2 МиБ их имён", {P::Kept, P::Kept}),
        R(R"~(No folder for the socket of speech-dispatcher: XDG_RUNTIME_DIR and HOME are not set)~",
          "Нет папки для сокета speech-dispatcher: не заданы XDG_RUNTIME_DIR и HOME"),
        R(R"~(The speech-dispatcher address "(.*)" (.*))~", "Адрес speech-dispatcher «%1» не подходит: %2",
          {P::Kept, P::Kept}),
        R(R"~(Voice attribute not found: (.*))~", "У голоса нет свойства %1", {P::Kept}),
        R(R"~(Voice index out of bounds \((.*)\))~", "Номер голоса вне списка (%1)", {P::Kept}),
        R(R"~(List index out of bounds \((.*)\))~", "Номер строки вне списка (%1)", {P::Kept}),
        R(R"~(espeak-ng has no voice "(.*)" to render the sound with)~", "В espeak-ng нет голоса «%1» для записи звука",
          {P::Kept}),
        R("espeak-ng could not render the text", "espeak-ng не смог озвучить текст"),
        R(R"~(Cannot start a rendering process: (.*))~", "Не удалось запустить процесс озвучивания: %1", {P::System}),
        R(R"~(Cannot read from a rendering process: (.*))~", "Не удалось получить звук от процесса озвучивания: %1",
          {P::System}),
        R(R"~(Cannot follow the rendering processes: (.*))~", "Не удалось следить за процессами озвучивания: %1",
          {P::System}),
        R(R"~(Cannot resample the sound: (.*))~", "Не удалось изменить частоту звука: %1", {P::Kept}),
        R("Cancelled", "Отменено"),
        R("Out of memory", "Недостаточно памяти"),
        R("Invalid UTF-8 text", "Текст не в кодировке UTF-8"),
        R("Text conversion failed", "Не удалось перекодировать текст"),
        R(R"~(No conversion from (.*) to (.*))~", "Нет перекодировки из %1 в %2", {P::Kept, P::Kept}),
        R(R"~(SSML is written in UTF-8 only, not in (.*))~", "SSML записывается только в UTF-8, не в %1", {P::Kept}),
        R(R"~(Line (\d+): (.*))~", "Строка %1: %2", {P::Kept, P::Message}),
        R(R"~(line (\d+): (.*))~", "строка %1: %2", {P::Kept, P::Kept}),
    };
    return rules;
}

// The errno values whose text the messages may quote, and their Russian texts.
struct SystemText {
    int error;
    const char* russian;
};
// At lookup, each entry's errno is turned into the English text SystemErrorText gives for it, so
// the table matches that text on the system running the program.
constexpr SystemText kSystemTexts[] = {
    {ENOENT, "нет такого файла или папки"},
    {EACCES, "доступ запрещён"},
    {EPERM, "операция не позволена"},
    {ENOSPC, "на устройстве не осталось места"},
    {EDQUOT, "превышена дисковая квота"},
    {EROFS, "файловая система только для чтения"},
    {EISDIR, "это папка"},
    {ENOTDIR, "это не папка"},
    {EEXIST, "файл уже есть"},
    {EIO, "ошибка ввода-вывода"},
    {ENAMETOOLONG, "слишком длинное имя файла"},
    {ELOOP, "слишком много уровней символьных ссылок"},
    {EMFILE, "открыто слишком много файлов"},
    {ENOMEM, "недостаточно памяти"},
    {EPIPE, "канал закрыт"},
    {ECONNREFUSED, "в соединении отказано"},
    {ECONNRESET, "соединение сброшено другой стороной"},
    {ETIMEDOUT, "время ожидания истекло"},
    {EAGAIN, "ресурс временно недоступен"},
    {EINVAL, "недопустимый аргумент"},
    {EFBIG, "файл слишком велик"},
    {ETXTBSY, "файл занят"},
    {EXDEV, "ссылка между разными файловыми системами"},
};

QString RussianSystemText(const QString& english)
{
    // This is a linear scan that calls SystemErrorText for each entry on each lookup; a text that
    // no entry gives comes back in English.
    for (const SystemText& text : kSystemTexts)
        if (english == QString::fromStdString(SystemErrorText(text.error)))
            return QString::fromUtf8(text.russian);
    return english;
}

// Declared ahead because PieceText and Translated call each other through Message pieces.
QString Translated(const QString& english);

QString PieceText(Piece piece, const QString& text)
{
    switch (piece) {
    case Piece::Kept: return text;
    case Piece::Message: return Translated(text);
    case Piece::System: return RussianSystemText(text);
    // The patterns allow only s or ms, so anything but s is milliseconds.
    case Piece::Unit: return text == QLatin1String("s") ? QStringLiteral("с") : QStringLiteral("мс");
    }
    // Reached only with a value outside the enum; the text is kept as it came.
    return text;
}

// The Russian text of an English message; empty when no rule knows it.
QString TranslatedOrEmpty(const QString& english)
{
    for (const Rule& rule : MessageRules()) {
        const QRegularExpressionMatch match = rule.english.match(english);
        if (!match.hasMatch())
            continue;
        // One pass, so that a piece holding "%2" stays as it is.
        QString russian;
        // For «Cannot open file "a.txt". No such file or directory», the %1 of the first rule
        // takes a.txt as it is, and %2 takes the Russian text for ENOENT when SystemErrorText
        // gives that English.
        for (qsizetype at = 0; at < rule.russian.size(); ++at) {
            // digitValue gives -1 for a non-digit, and a '%' at the end has no next character, so
            // both are copied as they stand; only %1 to %9 can be slots.
            const qsizetype piece = at + 1 < rule.russian.size() ? rule.russian[at + 1].digitValue() : -1;
            if (rule.russian[at] == QLatin1Char('%') && piece >= 1
                && piece <= static_cast<qsizetype>(rule.pieces.size())) {
                russian += PieceText(rule.pieces[static_cast<std::size_t>(piece - 1)],
                                     match.captured(static_cast<int>(piece)));
                // Skips the digit just consumed.
                ++at;
            } else {
                russian += rule.russian[at];
            }
        }
        return russian;
    }
    return QString();
}

// A message no rule knows is the detail of a Russian lead; a detail is kept as it came.
QString Translated(const QString& english)
{
    const QString russian = TranslatedOrEmpty(english);
    return russian.isEmpty() ? english : russian;
}

} // namespace

QString WindowMessage(std::string_view english)
{
    const QString text = QString::fromUtf8(english.data(), static_cast<qsizetype>(english.size()));
    // The window's own refusals are Russian already ("Не выбран голос автора").
    if (!text.isEmpty() && text.front().script() == QChar::Script_Cyrillic)
        return text;
    // A message no rule knows gets a Russian lead before the English, so the box still shows that
    // it is an error.
    const QString russian = TranslatedOrEmpty(text);
    return russian.isEmpty() ? QStringLiteral("Ошибка: ") + text : russian;
}

QString WindowFailureText(std::exception_ptr failure)
{
    try {
        // The failure is rethrown only to learn its type: an abort gives a null string, which a
        // caller can tell apart from a message by isNull, and leaves nothing for the error box.
        std::rethrow_exception(failure);
    } catch (const EAbort&) {
        return QString();
    } catch (...) {
    }
    // Any other failure gives its message text, made Russian, then shaped by ErrorBoxText for the
    // box.
    return QString::fromStdString(ErrorBoxText(WindowMessage(FailureMessage(failure)).toStdString()));
}

QString WindowWarning(std::string_view english)
{
    // Compiled once, on the first call.
    static const QRegularExpression nul(
        QStringLiteral(R"~(^a NUL at offset (\d+) ends the text; the last (\d+) bytes of the file \((less than 1%|\d+%)\) are not read$)~"));
    static const QRegularExpression lookAlike(QStringLiteral(R"~(^the file looks like (\S+); try (.*)$)~"));
    static const QRegularExpression markup(QStringLiteral(R"~(^(?:(.*), )?line (\d+): (.*)$)~"),
                                           QRegularExpression::DotMatchesEverythingOption);
    const QString text = QString::fromUtf8(english.data(), static_cast<qsizetype>(english.size()));
    if (const QRegularExpressionMatch match = nul.match(text); match.hasMatch()) {
        // The count of unread bytes picks the Russian plural form of the word for bytes; the
        // offset and the share are inserted as captured.
        const qint64 unread = match.captured(2).toLongLong();
        // For «a NUL at offset 10 ends the text; the last 5 bytes of the file (less than 1%) are
        // not read» this gives offset 10, 5 unread bytes with the form RussianPlural picks for 5,
        // and a Russian less-than-1% share; a share such as 40% is kept as it is.
        const QString share = match.captured(3).startsWith(QLatin1String("less"))
                                  ? QStringLiteral("меньше 1%")
                                  : match.captured(3);
        return QStringLiteral("Текст кончается символом NUL на смещении %1: последние %2 %3 файла (%4) не прочитаны")
            .arg(match.captured(1), match.captured(2),
                 RussianPlural(unread, QStringLiteral("байт"), QStringLiteral("байта"), QStringLiteral("байт")), share);
    }
    if (const QRegularExpressionMatch match = lookAlike.match(text); match.hasMatch())
        return QStringLiteral("Файл похож на текст в %1; попробуйте %2").arg(match.captured(1), match.captured(2));
    if (const QRegularExpressionMatch match = markup.match(text); match.hasMatch()) {
        // No file part means the book itself.
        const QString where = match.captured(1).isEmpty() ? QStringLiteral("В книге") : QStringLiteral("В %1").arg(match.captured(1));
        return QStringLiteral("%1 исправлена разметка: строка %2: %3").arg(where, match.captured(2), match.captured(3));
    }
    // A warning no pattern knows keeps its English after a Russian lead.
    return QStringLiteral("Предупреждение: ") + text;
}

} // namespace sermora
