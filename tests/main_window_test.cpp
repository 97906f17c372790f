// The main window driven as a user drives it, with scripted file dialogs and save question, a
// recording error box and a scripted speech engine: start-up, open, process, save, the menus,
// encodings, modes and file types, remembered choices, failures, layout and focus.

#include "BookFixtures.h"
#include "MUnit.h"
#include "NameSel.h"
#include "RecordingSound.h"
#include "ScopedEnv.h"
#include "ScriptedGui.h"
#include "ScriptedSsipService.h"
#include "Screenshot.h"
#include "app/RussianPlural.h"
#include "app/SpeechPreview.h"
#include "app/WindowMessages.h"
#include "SsmlPieces.h"
#include "app/SaveFileType.h"
#include "app/ScriptTextEdit.h"
#include "app/ScriptView.h"
#include "app/SoundSaveDialog.h"
#include "app/VoiceSettings.h"
#include "app/Sermora.h"
#include "app/WindowSettings.h"
#include "dialogue/VoiceTags.h"
#include "document/CodePage.h"
#include "document/Errors.h"
#include "document/TextEncoder.h"
#include "document/TextFile.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTimer>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>

#include <functional>

#include <sndfile.h>
#include <sys/stat.h>

using namespace sermora;
using namespace sermora::testing;

using Answer = SaveQuestion::Answer;
Q_DECLARE_METATYPE(sermora::SaveQuestion::Answer)

namespace {

// The open dialog's title exactly as the window passes it. The start-up and open tests compare
// requests against it character for character, so it must change together with the window's text.
const QString kOpenTitle = QStringLiteral("Выбирете файл для обработки");
const QString kCancel;

// The worked example: three lines whose dialogue dash is the em dash.
const QStringList kNovel = {
    QStringLiteral("— Привет, — сказал он. — Как дела?"),
    QStringLiteral("— Хорошо."),
    QStringLiteral("Он улыбнулся."),
};

// Builds the opening voice tag that processing puts in front of every stretch. For example,
// Tag("Anna") gives <voice required="name = Anna">. The name goes in through arg(), which fills
// the single %1 placeholder.
QString Tag(const QString& voice)
{
    return QStringLiteral("<voice required=\"name = %1\">").arg(voice);
}

// kNovel processed with the given author and speech voices.
QStringList ProcessedNovel(const QString& author, const QString& speech)
{
    // `a` returns the line to the author's voice after each stretch of speech, and `s` opens each
    // stretch that begins with a dash. The first line switches three times: speech, remark,
    // speech, then back to the author at its end. The third line has no dash, so it stays
    // untagged.
    const QString a = Tag(author);
    const QString s = Tag(speech);
    return {
        s + "— Привет, " + a + "— сказал он. " + s + "— Как дела?" + a,
        s + "— Хорошо." + a,
        QStringLiteral("Он улыбнулся."),
    };
}

// Converts to the single-byte program code page through the project's converter, so expected bytes
// are built the same way the window writes them.
QByteArray ToCodePage(const QString& text)
{
    return QByteArray::fromStdString(Utf8ToProgramCodePage(text.toStdString()));
}

// The bytes a saved document holds: every line in the program's code page, then CR LF.
QByteArray SavedBytes(const QStringList& lines)
{
    // Every line, the last one included, gets CR LF. An empty list gives an empty array. NovelFile
    // uses the same bytes for its input files, so a save of unprocessed text must reproduce them
    // exactly.
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += ToCodePage(line) + "\r\n";
    return bytes;
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    // QVERIFY and QCOMPARE inside a void helper return from this helper only. The calling test
    // goes on and usually fails on a later comparison instead.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be read gives a marker rather than an empty array. A missing output file
    // then never compares equal to an expected empty result, and the comparison shows the
    // difference.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList Items(const QComboBox& comboBox)
{
    // Collects every entry in list order, whatever entry is selected or typed.
    QStringList items;
    for (int i = 0; i < comboBox.count(); ++i)
        items << comboBox.itemText(i);
    return items;
}

// One run of the program with its own scripted user and speech engine, as main() starts it.
struct ProgramRun {
    // The order matters to the tests: index 0 is "Anna", 1 is "Алёна" and 2 is "Irina". For
    // example, ComboBox1.setCurrentIndex(2) selects "Irina".
    ScriptedSpeechVoice speech{{"Anna", "Алёна", "Irina"}};
    ScriptedFileDialogs dialogs;
    RecordingErrorBox errorBox;
    ScriptedSaveQuestion question;
    RecordingSoundOutput sound;
    // Declared after every object it is given, so those objects are constructed before it and
    // destroyed after it. Moving this member above them would reverse that order.
    Sermora program{speech, dialogs, errorBox, question, sound};
    // Removed with its files when the run is destroyed, unless setAutoRemove(false) is called, as
    // the recent-files test does to keep the files for a second run.
    QTemporaryDir folder;

    // Start-up: both windows created, then the main window shown; `file` as named on the command
    // line.
    void Start(const QString& file = QString())
    {
        // An empty `file` leaves the start-up open dialog to be answered from `dialogs.answers`. A
        // named file is opened without any dialog, as aFileNamedAtStartIsOpenedWithoutTheDialog
        // checks.
        program.CreateWindows(file);
        program.MForm->show();
        // A failed wait returns from Start only, because QVERIFY is inside this helper.
        QVERIFY(QTest::qWaitForWindowExposed(program.MForm.get()));
    }

    // Only joins the name to the run's temporary folder; it neither creates nor checks the file.
    QString Path(const QString& name) const { return folder.filePath(name); }

    // A file holding `lines` in the program's code page, ended by CR LF.
    QString NovelFile(const QString& name, const QStringList& lines = kNovel)
    {
        // The file holds exactly what a save of `lines` without processing would write, so a test
        // can compare a save against the same SavedBytes.
        const QString path = Path(name);
        WriteBytes(path, SavedBytes(lines));
        return path;
    }

    template <typename Widget>
    Widget& Control(const char* name)
    {
        // findChild searches all descendants by object name, so actions and menus are found as
        // well as widgets. A wrong name or type stops the whole test program with qFatal rather
        // than returning a null reference.
        auto* widget = program.MForm->findChild<Widget*>(QString::fromLatin1(name));
        if (widget == nullptr)
            qFatal("no control %s", name);
        return *widget;
    }

    // A real mouse click. On a disabled button it does nothing, which the no-document save tests
    // rely on. The hidden "Button1" is clicked with click() instead.
    void Click(const char* button) { QTest::mouseClick(&Control<QPushButton>(button), Qt::LeftButton); }

    // QAction::trigger runs the connected handlers without the menu being shown. On a disabled
    // action it does nothing.
    void Trigger(const char* action) { Control<QAction>(action).trigger(); }

    // Answers the next file dialog with `answer` (kCancel to cancel it), then presses `button`.
    void Press(const char* button, const QString& answer)
    {
        // The answer is queued before the click because the dialog is requested while the click is
        // being handled. When the click asks for no dialog, for example on a disabled button, the
        // answer stays queued.
        dialogs.answers.push_back(answer);
        Click(button);
    }

    QString Memo() { return Control<QPlainTextEdit>("Memo1").toPlainText(); }

    // The document's lines, decoded; "<none>" while there is no document.
    QStringList Document() const
    {
        // Reads the program's loaded lines directly, not the text box, and converts each one from
        // the code page back to UTF-8, so the result compares with plain QString lists such as
        // kNovel.
        if (!program.TextLines)
            return {QStringLiteral("<none>")};
        QStringList lines;
        for (TStringList::Index i = 0; i < program.TextLines->lines.Count(); ++i)
            lines << QString::fromStdString(ProgramCodePageToUtf8(program.TextLines->lines.Get(i)));
        return lines;
    }

    // The permanent status label: file name, encoding, mode and line count. It is separate from
    // the passing message that statusBar()->currentMessage() returns.
    QString Status() { return Control<QLabel>("documentStatus").text(); }
};

// Counts the paint events of a widget while it lives.
class PaintCount : public QObject {
public:
    // The filter is installed for the whole lifetime of the object and removed in its destructor.
    // The object must not outlive `widget`, which it holds by reference.
    explicit PaintCount(QWidget& widget) : widget_(widget) { widget_.installEventFilter(this); }
    ~PaintCount() override { widget_.removeEventFilter(this); }

    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // A true comparison adds 1, any other event adds 0. Returning false lets the widget paint
        // as usual.
        count += event->type() == QEvent::Paint;
        return false;
    }

private:
    QWidget& widget_;
};

// The name of the control that has the keyboard focus; an editable list's field counts as the list.
QString FocusedControl()
{
    QWidget* focused = QApplication::focusWidget();
    if (focused == nullptr)
        return QStringLiteral("<none>");
    // An editable combo box gives the focus to its inner line edit, so that edit is mapped to its
    // parent. Focus on ComboBox1 then reads as "ComboBox1".
    if (qobject_cast<QLineEdit*>(focused) && qobject_cast<QComboBox*>(focused->parentWidget()))
        focused = focused->parentWidget();
    return focused->objectName();
}

// ---- books in other encodings ------------------------------------------------------------

// A book's opening in UTF-8, its dialogue set off with `dash`.
QString Book(const QString& dash = QStringLiteral("—"))
{
    // arg() replaces every %1 with the same dash. Book("-") therefore gives hyphen dialogue
    // throughout, which KOI8-R can hold. The text keeps CR LF inside it. In the script tests its
    // blocks are numbered 0 (heading), 1 (empty), 2 (narration), 3 to 6 (dialogue) and 7 (closing
    // narration).
    return QStringLiteral(
               "Глава первая\r\n"
               "\r\n"
               "Вечером в доме было тихо. Только часы на стене отсчитывали минуты, и за окном шумел "
               "ветер, раскачивая старые липы у ворот.\r\n"
               "%1 Ты спишь? %1 спросила Маша, заглянув в комнату.\r\n"
               "%1 Нет, %1 ответил брат. %1 Читаю.\r\n"
               "%1 Что читаешь?\r\n"
               "%1 Книгу про море, %1 сказал он и перевернул страницу. %1 Хочешь, почитаю вслух?\r\n"
               "Маша села на край кровати и кивнула. Ей давно хотелось послушать про корабли.\r\n")
        .arg(dash);
}

// `utf8` in `encoding`.
QByteArray Encoded(const QString& utf8, TextEncoding encoding)
{
    // The encoder appends to `bytes`, so each call needs a fresh string. For UTF-16LE every
    // character of `utf8` becomes two bytes.
    TextEncoder encoder(encoding);
    std::string bytes;
    encoder.AppendUtf8(utf8.toStdString(), bytes, "in the book");
    return QByteArray::fromStdString(bytes);
}

// Runs sermora-cli with `arguments` and returns what it wrote to `output`.
QByteArray CliOutput(const QStringList& arguments, const QString& output)
{
    QProcess cli;
    // "--output" goes after the caller's arguments, so every invocation writes to the given file.
    cli.start(QStringLiteral(SERMORA_CLI), arguments + QStringList{QStringLiteral("--output"), output});
    // A process that does not finish within 60 s, fails to start or exits non-zero gives a marker
    // holding its standard error. A comparison against the window's bytes then shows the command's
    // complaint.
    if (!cli.waitForFinished(60000) || cli.exitCode() != 0)
        return "<sermora-cli failed: " + cli.readAllStandardError() + ">";
    return ReadBytes(output);
}

// The bytes the window wrote before it read other encodings: the lines as read, processed in
// place by the dialogue passes, written in the program's code page.
QByteArray DefaultRunBefore(const QString& input, const QString& output, const QString& author, const QString& speech)
{
    // Rebuilds the earlier path step by step: read the lines, run the dialogue passes in place,
    // write them out. The voice names are converted to the code page first, because the lines they
    // are spliced into are in that code page.
    TStringList lines;
    ReadTextLines(lines, input.toStdString());
    // The empty last argument passes no further options to the dialogue passes.
    ProcessDialogues(lines, Utf8ToProgramCodePage(author.toStdString()), Utf8ToProgramCodePage(speech.toStdString()),
                     {});
    WriteTextLines(lines, output.toStdString());
    return ReadBytes(output);
}

// The picture of `window` with the menu `menu` open over it, and `submenu` beside it where one
// is open, as one image of the area they take.
QPixmap WindowWithMenu(QWidget& window, QMenu& menu, QMenu* submenu = nullptr)
{
    // The window's area is converted to global coordinates because a popup menu's geometry is
    // already global. Both rectangles can then be joined into one area.
    const QRect windowArea(window.mapToGlobal(QPoint(0, 0)), window.size());
    QRect area = windowArea.united(menu.geometry());
    if (submenu != nullptr)
        area = area.united(submenu->geometry());
    // The white fill covers the parts of the joined rectangle that neither the window nor a menu
    // covers.
    QPixmap picture(area.size());
    picture.fill(Qt::white);
    QPainter painter(&picture);
    // Each grab is drawn at its offset from the area's top-left. For example, with the window at
    // (467, 337) and a menu at (500, 360), the window is drawn at (0, 0) and the menu at (33, 23).
    painter.drawPixmap(windowArea.topLeft() - area.topLeft(), window.grab());
    painter.drawPixmap(menu.geometry().topLeft() - area.topLeft(), menu.grab());
    if (submenu != nullptr)
        painter.drawPixmap(submenu->geometry().topLeft() - area.topLeft(), submenu->grab());
    return picture;
}

// The texts of a menu's commands with their shortcuts, "-" for a separator.
QStringList MenuEntries(const QMenu& menu)
{
    QStringList entries;
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator())
            entries << QStringLiteral("-");
        else
            entries << (action->shortcut().isEmpty() ? action->text()
                                                     : action->text() + " " + action->shortcut().toString());
    }
    return entries;
}

// ---- the script view ------------------------------------------------------------------------

// A run of a text in one colour.
struct ColouredRun {
    QString text;
    QColor colour;
};

// Adds `run` to `runs`, joined to the last one when it has the same colour, as a text box draws
// neighbouring runs of one format as one.
void AddRun(QList<ColouredRun>& runs, const ColouredRun& run)
{
    // Joining same-coloured neighbours makes the comparison depend only on colour changes. For
    // example, a red "— Ты" followed by a red " спишь?" becomes one red "— Ты спишь?", however the
    // text box or the SSML split them.
    if (!runs.isEmpty() && runs.back().colour == run.colour)
        runs.back().text += run.text;
    else
        runs << run;
}

// The runs of each paragraph as text, to compare and print: "#rrggbb text" for each run.
QStringList Described(const QList<QList<ColouredRun>>& paragraphs)
{
    // Each paragraph becomes one line, with its runs joined by " | ". A paragraph with no runs
    // gives an empty line, so paragraph counts still line up in a comparison.
    QStringList lines;
    for (const QList<ColouredRun>& runs : paragraphs) {
        QStringList described;
        for (const ColouredRun& run : runs)
            described << run.colour.name() + " " + run.text;
        lines << described.join(QStringLiteral(" | "));
    }
    return lines;
}

// What each paragraph of the script view shows: its runs and their colours.
QList<QList<ColouredRun>> ShownRuns(ScriptTextEdit& box)
{
    QList<QList<ColouredRun>> paragraphs;
    // Walks the paragraphs in document order and reads the format ranges set on each paragraph's
    // layout. Text that no range covers does not appear in the result.
    for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next()) {
        QList<ColouredRun> runs;
        for (const QTextLayout::FormatRange& range : block.layout()->formats())
            AddRun(runs, {block.text().mid(range.start, range.length), range.format.foreground().color()});
        paragraphs << runs;
    }
    return paragraphs;
}

// What each body line of an SSML document says, in the colours of its voices: the author voice
// `author`'s, and every other the speech voice's, in order of `voices`.
QList<QList<ColouredRun>> SsmlRuns(const QByteArray& document, const QStringList& voices)
{
    const test::ParsedSsml ssml = test::ParseSsml(document.toStdString());
    // A document the parser rejects ends the whole test program with the parser's message.
    if (!ssml.error.empty())
        qFatal("%s", ssml.error.c_str());
    QList<QList<ColouredRun>> paragraphs;
    for (const std::vector<test::Piece>& line : ssml.lines) {
        QList<ColouredRun> runs;
        for (const test::Piece& piece : line) {
            // The voice's position in `voices` picks the colour. For example, with {"ru",
            // "ru+Alicia"}, "ru" gets VoiceColour(0) and "ru+Alicia" gets VoiceColour(1).
            const int voice = voices.indexOf(QString::fromStdString(piece.voice));
            AddRun(runs, {QString::fromStdString(piece.text), VoiceColour(static_cast<std::size_t>(voice))});
        }
        paragraphs << runs;
    }
    return paragraphs;
}

// Opens "Голоса…" and runs `steps` on its dialog while it is open, then presses `button` in it.
void EditVoices(ProgramRun& run, const std::function<void(QDialog&)>& steps,
                QDialogButtonBox::StandardButton button = QDialogButtonBox::Ok)
{
    // The timer is queued before the trigger because the dialog runs modally inside it. The
    // callback fires in the dialog's own event loop, so capturing by reference works: this
    // function does not return until the dialog is closed.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr && dialog->objectName() == "VoicesDialog");
        steps(*dialog);
        // If the dialog refuses the button, as it does for a bad lexicon, it stays open. The steps
        // must then leave it in a state where this press is accepted.
        dialog->findChild<QDialogButtonBox*>("buttonBox")->button(button)->click();
    });
    run.Trigger("VoicesAction");
}

template <typename Widget>
Widget& In(QDialog& dialog, const char* name)
{
    // The same lookup as ProgramRun::Control, but limited to the dialog's children.
    auto* widget = dialog.findChild<Widget*>(QString::fromLatin1(name));
    if (widget == nullptr)
        qFatal("no control %s", name);
    return *widget;
}

// The samples of a sound file, as libsndfile reads them; empty when it cannot.
std::vector<short> SamplesOf(const QString& path)
{
    // A file libsndfile cannot open gives an empty vector, which compares unequal to any real
    // recording.
    SF_INFO info{};
    SNDFILE* sound = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (sound == nullptr)
        return {};
    // The buffer holds frames times channels, because libsndfile interleaves the channels.
    std::vector<short> samples(static_cast<std::size_t>(info.frames * info.channels));
    // The buffer is cut to the number of items actually read, so a short read leaves no trailing
    // zeros.
    samples.resize(static_cast<std::size_t>(sf_read_short(sound, samples.data(), static_cast<sf_count_t>(samples.size()))));
    sf_close(sound);
    return samples;
}

} // namespace

// QTest runs the private slots in declaration order, calling init() before each one and each data
// row, and feeding each test from the _data slot of the same name. The last test runs the
// application's event loop itself.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // No test reads or writes the user's own settings, nor those of another run of this test at
    // the same time, and each starts as a first start does.
    void initTestCase()
    {
        // QStandardPaths now reports its test locations instead of the user's own.
        QStandardPaths::setTestModeEnabled(true);
        // The process id makes each concurrent run's organisation, and so its settings, distinct.
        // For example, id 4242 gives "sermora-main-window-test-4242".
        QCoreApplication::setOrganizationName(QStringLiteral("sermora-main-window-test-%1").arg(QCoreApplication::applicationPid()));
    }

    // Clears the remembered choices before every test function and every data row. Tests that need
    // two starts sharing settings make both runs inside one function.
    void init() { ProgramSettings()->clear(); }

    void cleanupTestCase()
    {
        // Removes the settings file and then its folder. rmdir only succeeds on an empty folder,
        // so anything else left there stays.
        const QString file = ProgramSettings()->fileName();
        QFile::remove(file);
        QDir().rmdir(QFileInfo(file).absolutePath());
    }

    // ---- start-up --------------------------------------------------------------------------

    void startUpCancelledOpensWithVoicesAndNoDocument()
    {
        ProgramRun run;
        // Starts as true, so the check below fails if the hook never runs.
        bool nameSortingExisted = true;
        // The hook runs while the scripted dialog is open and records whether the name window
        // existed at that moment.
        run.dialogs.whileOpen = [&] { nameSortingExisted = run.program.NSForm != nullptr; };

        run.Start();

        // Exactly one request: the start-up open dialog. No other dialog is asked for before the
        // window appears.
        QCOMPARE(run.dialogs.requests.size(), 1u);
        const FileDialogRequest& request = run.dialogs.requests.front();
        QCOMPARE(request.purpose, FileDialog::Purpose::Open);
        QCOMPARE(request.title, kOpenTitle);
        QCOMPARE(request.offeredName, QString());
        // The dialog comes before the main window is visible and before the name window exists.
        QVERIFY(!request.parentVisible);
        QVERIFY(!nameSortingExisted);

        // Both lists hold the engine's voices in the engine's order. With settings cleared, each
        // selects its first entry.
        const QStringList voices = {"Anna", "Алёна", "Irina"};
        QCOMPARE(Items(run.Control<QComboBox>("ComboBox1")), voices);
        QCOMPARE(Items(run.Control<QComboBox>("ComboBox2")), voices);
        QCOMPARE(run.Control<QComboBox>("ComboBox1").currentIndex(), 0);
        QCOMPARE(run.Control<QComboBox>("ComboBox2").currentIndex(), 0);
        QCOMPARE(run.Memo(), QString());
        QCOMPARE(run.Document(), QStringList{"<none>"});
        QVERIFY(run.errorBox.texts.isEmpty());
        QVERIFY(run.program.NSForm != nullptr);
        QVERIFY(!run.program.NSForm->isVisible());
        QCOMPARE(run.program.MForm->windowTitle(), QStringLiteral("Обработка текстового файла"));
        // Nothing to save yet, and the first start's choices.
        QVERIFY(!run.Control<QPushButton>("Button2").isEnabled());
        QVERIFY(!run.Control<QAction>("SaveAction").isEnabled());
        QVERIFY(run.Control<QAction>("EncodingAutoAction").isChecked());
        QVERIFY(run.Control<QAction>("ExactModeAction").isChecked());
        // No remembered folder after the settings were cleared. choicesAreRememberedBetweenRuns
        // checks the folder a later start offers.
        QCOMPARE(request.folder, QString());
        QCOMPARE(run.Status(), QString());
    }

    void startUpConfirmedLoadsTheFileButShowsNothing()
    {
        ProgramRun run;
        run.dialogs.answers.push_back(run.NovelFile("novel.txt"));

        run.Start();

        QCOMPARE(run.Document(), kNovel);
        QCOMPARE(run.Memo(), QString());
        QVERIFY(run.errorBox.texts.isEmpty());
        // The status parts are separated by " — ": file name, encoding with its detected mark,
        // mode, and the line count, which is 3 for kNovel.
        QCOMPARE(run.Status(), QStringLiteral("novel.txt — Windows-1251 (определена) — Точный — строк: 3"));
    }

    void startUpWithoutVoicesLeavesListsEmptyAndStillAsks()
    {
        ProgramRun run;
        // With the voice names cleared before Start, both lists come up empty and select nothing
        // (index -1). The open dialog is still requested.
        run.speech.names.clear();

        run.Start();

        QCOMPARE(run.Control<QComboBox>("ComboBox1").count(), 0);
        QCOMPARE(run.Control<QComboBox>("ComboBox1").currentIndex(), -1);
        QCOMPARE(run.Control<QComboBox>("ComboBox2").currentIndex(), -1);
        QCOMPARE(run.dialogs.requests.size(), 1u);
        QVERIFY(run.errorBox.texts.isEmpty());
    }

    void voiceListingFailureShowsOneBoxAndSkipsTheOpenDialog_data()
    {
        // `failingStep` is the step number at which the scripted engine throws, and `listed` is
        // what reaches the lists before that step.
        QTest::addColumn<int>("failingStep");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("engine cannot be reached") << -1 << QStringList{};
        // With the failure at step 2, the two voices listed before it stay in the lists, but
        // neither list selects one.
        QTest::newRow("third voice's name cannot be read") << 2 << QStringList{"Anna", "Алёна"};
    }

    void voiceListingFailureShowsOneBoxAndSkipsTheOpenDialog()
    {
        QFETCH(int, failingStep);
        QFETCH(QStringList, listed);
        ProgramRun run;
        // Captured by value, because the hook is called during Start, after the data values have
        // been fetched.
        run.speech.beforeStep = [failingStep](int step) {
            if (step == failingStep)
                throw Exception("Speech engine not available");
        };

        run.Start();

        // A failure no rule words in Russian keeps its own words behind a Russian lead.
        QCOMPARE(run.errorBox.texts, QStringList{"Ошибка: Speech engine not available."});
        QVERIFY(run.dialogs.requests.empty());
        QCOMPARE(Items(run.Control<QComboBox>("ComboBox1")), listed);
        QCOMPARE(Items(run.Control<QComboBox>("ComboBox2")), listed);
        QCOMPARE(run.Control<QComboBox>("ComboBox1").currentIndex(), -1);
        QCOMPARE(run.Control<QComboBox>("ComboBox2").currentIndex(), -1);
        QVERIFY(run.program.MForm->isVisible());
        QVERIFY(run.program.NSForm != nullptr);
    }

    // The box's text is the failure's message with a closing full stop where it lacks one.
    void errorBoxAddsTheClosingFullStop_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        // The rows show the rule: "." is added unless the message ends in ".", ")" or "!". A "?"
        // or ":" at the end still gets one. A message already in Russian gets no "Ошибка: " lead.
        QTest::newRow("letters") << "abc" << "Ошибка: abc.";
        QTest::newRow("full stop") << "abc." << "Ошибка: abc.";
        QTest::newRow("closing parenthesis") << "abc)" << "Ошибка: abc)";
        QTest::newRow("question mark") << "abc?" << "Ошибка: abc?.";
        QTest::newRow("exclamation mark") << "abc!" << "Ошибка: abc!";
        QTest::newRow("colon") << "abc:" << "Ошибка: abc:.";
        QTest::newRow("digit") << "code 5" << "Ошибка: code 5.";
        QTest::newRow("Cyrillic letter") << "Голос не найден" << "Голос не найден.";
    }

    void errorBoxAddsTheClosingFullStop()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        ProgramRun run;
        // The engine throws at every step, so the first step's failure is the only box. `message`
        // stays alive through Start.
        run.speech.beforeStep = [&message](int) { throw Exception(message.toStdString()); };

        run.Start();

        QCOMPARE(run.errorBox.texts, QStringList{shown});
    }

    void silentAbortShowsNoBoxAndEndsTheHandler()
    {
        ProgramRun run;
        // An abort thrown while listing voices ends the start-up handler with no box and no open
        // dialog.
        run.speech.beforeStep = [](int) { throw EAbort(); };

        run.Start();

        QVERIFY(run.errorBox.texts.isEmpty());
        QVERIFY(run.dialogs.requests.empty());
    }

    // ---- open ------------------------------------------------------------------------------

    void openCancelledClearsTheTextBoxAndKeepsTheDocument()
    {
        ProgramRun run;
        const QString novel = run.NovelFile("novel.txt");
        run.dialogs.answers.push_back(novel);
        run.Start();
        run.Click("BTname");
        QVERIFY(!run.Memo().isEmpty());
        // The processed text was never saved, so the open command asks first. Discard lets the
        // open dialog come.
        run.question.answers = {Answer::Discard};

        run.Press("Button3", kCancel);

        // Cancelling the dialog still clears the text box, while the loaded document stays.
        QCOMPARE(run.Memo(), QString());
        QCOMPARE(run.Document(), kNovel);
        // The one open dialog offers the name chosen at start-up again.
        QCOMPARE(run.dialogs.requests.back().offeredName, novel);
        QCOMPARE(run.dialogs.requests.back().title, kOpenTitle);

        // The processing stays what a save writes.
        const QString saved = run.Path("saved.txt");
        // Both voice lists still select their first entry, "Anna", so the save holds kNovel
        // processed with Anna as author and speech.
        run.Press("Button2", saved);
        QCOMPARE(ReadBytes(saved), SavedBytes(ProcessedNovel("Anna", "Anna")));
    }

    void openConfirmedReplacesTheDocument()
    {
        ProgramRun run;
        run.dialogs.answers.push_back(run.NovelFile("first.txt"));
        run.Start();
        run.Click("BTname");

        const QStringList second = {"Вторая книга", "— Да."};
        // Discard answers the unsaved-work question that the processed first book raises before
        // the second is opened.
        run.question.answers = {Answer::Discard};
        run.Press("Button3", run.NovelFile("second.txt", second));

        QCOMPARE(run.Document(), second);
        QCOMPARE(run.Memo(), QString());
        QVERIFY(run.errorBox.texts.isEmpty());
    }

    void openOfMissingFileReportsItAndLeavesNoDocument()
    {
        ProgramRun run;
        run.dialogs.answers.push_back(run.NovelFile("novel.txt"));
        run.Start();
        const QString missing = run.Path("missing.txt");

        // No document is open and nothing was processed, so no question is asked before this
        // failing open.
        run.Press("Button3", missing);

        QCOMPARE(run.errorBox.texts.size(), 1);
        const QString text = run.errorBox.texts.front();
        QVERIFY2(text.startsWith("Не удалось открыть файл «" + missing + "»: "), qPrintable(text));
        QVERIFY2(text.endsWith('.'), qPrintable(text));
        QCOMPARE(run.Document(), QStringList{"<none>"});
        QCOMPARE(run.Status(), QString());
        QVERIFY(!run.Control<QPushButton>("Button2").isEnabled());
        // The confirmed name is kept, and no save can put an empty file in a book's place.
        run.Press("Button3", kCancel);
        QCOMPARE(run.dialogs.requests.back().offeredName, missing);
        // The file holds kNovel, so unchanged bytes after the save attempt prove nothing was
        // written.
        const QString saved = run.NovelFile("saved.txt");
        // "Сохранить" is disabled with no document, so the click does nothing and the queued
        // answer is never used.
        run.Press("Button2", saved);
        QCOMPARE(ReadBytes(saved), SavedBytes(kNovel));
        // The busy cursor set while reading is removed after the failure as well.
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    }

    void startUpLoadFailureStillOpensTheWindow()
    {
        ProgramRun run;
        // The answer names a file that was never created, so the start-up load itself fails.
        run.dialogs.answers.push_back(run.Path("missing.txt"));

        run.Start();

        QCOMPARE(run.errorBox.texts.size(), 1);
        QVERIFY(run.errorBox.texts.front().startsWith("Не удалось открыть файл «"));
        QCOMPARE(run.Document(), QStringList{"<none>"});
        QVERIFY(run.program.MForm->isVisible());
    }

    // The file is a FIFO, whose read lasts until the test writes the book into it: were it read
    // on the GUI thread, nothing would write it and the test would never end.
    void openReadsTheFileOffTheGuiThreadWhileTheWindowIsDrawn()
    {
        ProgramRun run;
        // Start-up is cancelled so the FIFO can be opened through "Открыть файл" below.
        run.dialogs.answers.push_back(kCancel);
        run.Start();
        const QString fifo = run.Path("book.fb2");
        // 0600 lets only the test's own user open the FIFO. mkfifo returns 0 on success.
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        PaintCount paints(*run.program.MForm);
        bool busy = false;
        // Queued before the press, so it runs in the event loop that keeps going while the file is
        // read. If the read blocked the GUI thread, this callback would never run.
        QTimer::singleShot(0, [&] {
            // The wait cursor must be set while the read is still waiting for data.
            busy = QGuiApplication::overrideCursor() != nullptr
                   && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
            run.program.MForm->update();
            // QTRY_VERIFY spins the event loop until a paint arrives, which is only possible while
            // the GUI thread is free.
            QTRY_VERIFY(paints.count > 0);
            // A close while the file is read waits for the read.
            run.program.MForm->close();
            QFile writer(fifo);
            // Opening a FIFO for writing waits until a reader has it open. The program's read
            // already does, so this open returns.
            QVERIFY(writer.open(QIODevice::WriteOnly));
            // Closing `writer` at the end of the callback gives the reader end of file. The .fb2
            // name makes the book reader parse the written markup.
            writer.write(QByteArray::fromStdString(sermora::test::Fb2Of("<p>— Да, — сказал он.</p>")));
        });

        run.Press("Button3", fifo);

        QVERIFY(busy);
        QVERIFY(paints.count > 0);
        // The book's single paragraph becomes the one document line.
        QCOMPARE(run.Document(), QStringList{"— Да, — сказал он."});
        QVERIFY(run.errorBox.texts.isEmpty());
        QVERIFY(run.program.MForm->isVisible());
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    }

    // ---- process ---------------------------------------------------------------------------

    void processShowsAndStoresTheTaggedLines()
    {
        ProgramRun run;
        run.dialogs.answers.push_back(run.NovelFile("novel.txt"));
        run.Start();
        // Index 1 selects "Алёна" as the speech voice; the author stays "Anna".
        run.Control<QComboBox>("ComboBox2").setCurrentIndex(1);

        run.Click("BTname");

        const QStringList expected = ProcessedNovel("Anna", "Алёна");
        QCOMPARE(run.Memo(), expected.join('\n'));
        // The document stays as loaded; the processing is what a save writes.
        QCOMPARE(run.Document(), kNovel);
        SaveScreenshot(*run.program.MForm, QStringLiteral("main-window-processed"));
        const QString saved = run.Path("saved.txt");
        run.Press("Button2", saved);
        QCOMPARE(ReadBytes(saved), SavedBytes(expected));
        // The passing message names the full path written.
        QCOMPARE(run.program.MForm->statusBar()->currentMessage(), "Сохранено: " + saved);
    }

    void processUsesTheSelectedEntryNotTypedText()
    {
        ProgramRun run;
        run.dialogs.answers.push_back(run.NovelFile("novel.txt"));
        run.Start();
        QComboBox& author = run.Control<QComboBox>("ComboBox1");
        // Index 2 selects "Irina".
        author.setCurrentIndex(2);
        // Typing into the editable list changes only its text. The list's NoInsert policy keeps
        // Return from adding an entry, so the count stays 3.
        QTest::keyClicks(author.lineEdit(), "Typed");
        QTest::keyClick(author.lineEdit(), Qt::Key_Return);

        run.Click("BTname");

        // Typed text becomes no entry and names no voice.
        QCOMPARE(author.count(), 3);
        // Processing takes the selected entry, "Irina", not the typed text.
        QCOMPARE(run.Memo(), ProcessedNovel("Irina", "Anna").join('\n'));
    }

    // Every command that would write the voices into tags refuses without them, saying which is
    // missing, before it asks for a file: tags of an empty name select no voice. A voice the
    // service lists without a name is in the list, and is no voice either.
    void commandsWithoutAVoiceAreRefused_data()
    {
        QTest::addColumn<QStringList>("voices");
        QTest::addColumn<int>("author");
        QTest::addColumn<int>("speech");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("message");
        const QString noAuthor = QStringLiteral("Не выбран голос автора.");
        const QString noSpeech = QStringLiteral("Не выбран голос речи.");
        // Two named voices for the rows where an index is simply left unselected (-1).
        const QStringList voices{"Anna", "Алёна"};
        // An unnamed voice at index 0. Selecting it counts as no voice at all.
        const QStringList unnamedFirst{"", "Anna"};
        // Each command gets the same rows, except that "ListenAction" has no "no speech" row. With
        // no voices both indices are -1, and the author is reported as missing first.
        for (const QString command : {"BTname", "SaveAction", "SaveSoundAction", "ListenAction"}) {
            QTest::addRow("%s, no author selected", qPrintable(command)) << voices << -1 << 1 << command << noAuthor;
            if (command != "ListenAction")
                QTest::addRow("%s, no speech selected", qPrintable(command)) << voices << 0 << -1 << command << noSpeech;
            QTest::addRow("%s, unnamed author", qPrintable(command)) << unnamedFirst << 0 << 1 << command << noAuthor;
            QTest::addRow("%s, no voices", qPrintable(command)) << QStringList{} << -1 << -1 << command << noAuthor;
        }
        // The one row where the unnamed voice is the speech voice, given for the SSML save only.
        QTest::newRow("SaveAction, unnamed speech") << unnamedFirst << 1 << 0 << "SaveAction" << noSpeech;
    }

    void commandsWithoutAVoiceAreRefused()
    {
        QFETCH(QStringList, voices);
        QFETCH(int, author);
        QFETCH(int, speech);
        QFETCH(QString, command);
        QFETCH(QString, message);
        ProgramRun run;
        // The engine's list is replaced before Start, so both voice lists are built from `voices`.
        run.speech.names.clear();
        for (const QString& name : voices)
            run.speech.names.push_back(name.toStdString());
        run.dialogs.answers.push_back(run.NovelFile("novel.txt"));
        run.Start();
        run.Control<QComboBox>("ComboBox1").setCurrentIndex(author);
        run.Control<QComboBox>("ComboBox2").setCurrentIndex(speech);
        // The count after start-up, so the check at the end measures only what the command asked
        // for.
        const std::size_t asked = run.dialogs.requests.size();

        // Saved as SSML, a text not yet processed takes the voices selected now.
        if (command == "SaveAction")
            run.dialogs.answers.push_back(run.Path("novel.ssml"));
        if (command == "BTname")
            run.Click("BTname");
        else
            run.Trigger(qPrintable(command));

        QCOMPARE(run.errorBox.texts, QStringList{message});
        QCOMPARE(run.Memo(), QString());
        QVERIFY(!QFile::exists(run.Path("novel.ssml")));
        // Only "SaveAction" adds a request, its save dialog. The other commands are refused
        // without asking for a file.
        QCOMPARE(run.dialogs.requests.size(), asked + (command == "SaveAction" ? 1 : 0));
    }

    // Each processing starts from the text as loaded: a second one, with the same or other
    // voices, in either mode, gives what one processing with its choices gives, never tags
    // inside tags.
    void processTwiceEqualsOnce_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("speechVoice");
        QTest::newRow("exact, same voices") << "ExactModeAction" << 0;
        QTest::newRow("exact, other voices") << "ExactModeAction" << 1;
        QTest::newRow("book, same voices") << "BookModeAction" << 0;
        QTest::newRow("book, other voices") << "BookModeAction" << 1;
    }

    void processTwiceEqualsOnce()
    {
        QFETCH(QString, mode);
        QFETCH(int, speechVoice);
        // Every call builds a fresh run. It is used once to process once and once to process
        // twice, then both results are compared.
        const auto processAndSave = [&](int runs) {
            ProgramRun run;
            run.dialogs.answers.push_back(run.NovelFile("novel.txt"));
            run.Start();
            run.Trigger(qPrintable(mode));
            // Earlier passes use voice 2, "Irina", so any of their tags left in the result would
            // make the two outcomes differ.
            for (int i = 0; i < runs; ++i) {
                // The last run's choice of voice is the one that counts.
                run.Control<QComboBox>("ComboBox2").setCurrentIndex(i + 1 == runs ? speechVoice : 2);
                run.Click("BTname");
            }
            const QString saved = run.Path("saved.txt");
            run.Press("Button2", saved);
            return std::pair{run.Memo(), ReadBytes(saved)};
        };

        const auto once = processAndSave(1);
        const auto twice = processAndSave(2);

        QCOMPARE(twice.first, once.first);
        QCOMPARE(twice.second, once.second);
        // Tags were added at all, so the equality is not between two unprocessed texts.
        QVERIFY(once.first.contains(QStringLiteral("<voice")));
        QVERIFY(!once.first.contains(QStringLiteral("—voice")));
    }

    void processWithoutDocumentOnlyClearsTheTextBox()
    {
        ProgramRun run;
        run.Start();
        // setPlainText works although the box is read-only, since read-only blocks only the user's
        // editing.
        run.Control<QPlainTextEdit>("Memo1").setPlainText("typed");

        run.Click("BTname");

        QCOMPARE(run.Memo(), QString());
        QCOMPARE(run.Document(), QStringList{"<none>"});
        QVERIFY(run.errorBox.texts.isEmpty());
    }

    // ---- save ------------------------------------------------------------------------------

    void saveWritesTheDocumentNeverTheTextBox()
    {
        ProgramRun run;
        run.dialogs.answers.push_back(run.NovelFile("novel.txt"));
        run.Start();
        run.Click("BTname");
        QPlainTextEdit& memo = run.Control<QPlainTextEdit>("Memo1");
        // The box is read-only, so these keys change nothing. The save below must still write the
        // processed document.
        memo.setFocus();
        QTest::keyClicks(&memo, "typed by the user");

        const QString saved = run.Path("saved.txt");
        run.Press("Button2", saved);

        QCOMPARE(ReadBytes(saved), SavedBytes(ProcessedNovel("Anna", "Anna")));
        const FileDialogRequest& request = run.dialogs.requests.back();
        QCOMPARE(request.purpose, FileDialog::Purpose::Save);
        // The first save passes no title and offers no name.
        QCOMPARE(request.title, QString());
        QCOMPARE(request.offeredName, QString());
        QVERIFY(run.errorBox.texts.isEmpty());
    }

    void saveOffersTheLastSavedNameAndReplacesTheFile()
    {
        ProgramRun run;
        const QString novel = run.NovelFile("novel.txt");
        run.dialogs.answers.push_back(novel);
        run.Start();
        // Saves the unprocessed text over the loaded file itself, so the save dialog now offers
        // that name.
        run.Press("Button2", novel);
        run.Click("BTname");

        // Saving under the loaded file's name works: it is not held open.
        run.Press("Button2", novel);

        QCOMPARE(run.dialogs.requests.back().offeredName, novel);
        QCOMPARE(ReadBytes(novel), SavedBytes(ProcessedNovel("Anna", "Anna")));
        // The open dialog keeps its own name.
        run.Press("Button3", kCancel);
        QCOMPARE(run.dialogs.requests.back().offeredName, novel);
        QVERIFY(run.errorBox.texts.isEmpty());
    }

    // A book opens through the reader sermora-cli uses, in the encoding it declares whatever the
    // window's choice; its title is no dialogue, and the save offers the book's own name with the
    // suffix of the type selected.
    void booksOpenFromTheirMarkupAndSaveAsSsml()
    {
        ProgramRun run;
        // Voices named as an espeak-ng module lists them, so the SSML output names them as
        // sermora-cli does.
        run.speech.names = {"Russian", "Russian+female1"};
        const QString book = run.Path("book.fb2.zip");
        // A zipped FictionBook that declares windows-1251 and holds a title paragraph and one line
        // of dialogue.
        WriteBytes(book, QByteArray::fromStdString(
                             test::ZipBuilder()
                                 .Add("book.fb2", test::Fb2Of("<section><title><p>— Глава первая —</p></title>"
                                                              "<p>— Да, — сказал он.</p></section>",
                                                              "", "windows-1251"))
                                 .Bytes()));
        run.Start();
        // KOI8-R is chosen on purpose: the book's own declaration must win over it.
        run.Trigger("EncodingKoi8RAction");
        run.Control<QComboBox>("ComboBox2").setCurrentIndex(1);

        run.Press("Button3", book);
        QCOMPARE(run.dialogs.requests.back().fileTypes,
                 (QStringList{"Книги (*.txt *.fb2 *.fb2.zip *.epub)", "Все файлы (*)"}));
        // The title stays a document line, and the check below shows processing gives it no tag.
        QCOMPARE(run.Document(), (QStringList{"— Глава первая —", "— Да, — сказал он."}));
        QVERIFY2(run.Status().startsWith(QStringLiteral("book.fb2.zip — FictionBook 2 — ")), qPrintable(run.Status()));
        run.Click("BTname");
        QVERIFY2(run.Memo().startsWith(QStringLiteral("— Глава первая —\n<voice required=\"name = Russian+female1\">")),
                 qPrintable(run.Memo()));
        // SSML is chosen as the file type the save dialog returns.
        run.dialogs.fileTypes = {kSsmlFileType};
        run.Press("Button2", run.Path("book.ssml"));

        // Before any type was chosen, the book's name is offered with ".txt". For example,
        // "book.fb2.zip" becomes "book.txt".
        QCOMPARE(run.dialogs.requests.back().offeredName, run.Path("book.txt"));
        QVERIFY(run.errorBox.texts.isEmpty());
        QCOMPARE(ReadBytes(run.Path("book.ssml")),
                 CliOutput({"--author=Russian", "--speech=Russian+female1", "--format=ssml", book}, run.Path("cli")));

        // The next book's name, with the suffix of the type chosen last.
        const QString story = run.Path("Story.EPUB");
        WriteBytes(story, QByteArray::fromStdString(test::EpubOf({{"one.xhtml", test::XhtmlOf("<p>Да</p>")}})));
        run.Press("Button3", story);
        // Cancelling the save still records the offered name checked below.
        run.Press("Button2", kCancel);
        QCOMPARE(run.dialogs.requests.back().offeredName, run.Path("Story.ssml"));
        QVERIFY(run.errorBox.texts.isEmpty());
    }

    // What the reader mended or left unread is told in a warning box once for each file opened,
    // in the words sermora-cli uses; the document is open all the same.
    void openingWarnsOfWhatWasMendedOrCut_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("encodingAction");
        QTest::addColumn<QStringList>("document");
        QTest::addColumn<QString>("warning");
        QTest::newRow("recovered book")
            << "book.fb2" << QByteArray("<FictionBook><body><p>Раз <emphasis>два</p></body></FictionBook>")
            << "EncodingAutoAction" << QStringList{"Раз два"}
            << "В книге исправлена разметка: строка 1: Opening and ending tag mismatch: emphasis line 1 and p\n"
               "В книге исправлена разметка: строка 1: Opening and ending tag mismatch: p line 1 and body\n"
               "В книге исправлена разметка: строка 1: Opening and ending tag mismatch: body line 1 and FictionBook\n"
               "В книге исправлена разметка: строка 1: the document ends before its elements do";
        QTest::newRow("NUL in a text")
            << "novel.txt" << Encoded("— Да.\r\nab", TextEncoding::Windows1251) + QByteArray("\0cd\r\n", 5)
            << "EncodingWindows1251Action" << QStringList{"— Да.", "ab"}
            << "Текст кончается символом NUL на смещении 9: последние 5 байт файла (35%) не прочитаны";
        QTest::newRow("UTF-16 read as Windows-1251")
            << "novel.txt" << Encoded("— Да.\r\n", TextEncoding::Utf16LE) << "EncodingWindows1251Action"
            // The dash's bytes 14 20 in Windows-1251, then the space's first byte.
            << QStringList{QChar(0x14) + QStringLiteral("  ")}
            << "Текст кончается символом NUL на смещении 3: последние 11 байт файла (78%) не прочитаны\n"
               "Файл похож на текст в UTF-16LE; попробуйте Текст → Определять автоматически";
        // An empty warning column means no warning box at all.
        QTest::newRow("clean book") << "book.fb2" << QByteArray::fromStdString(test::Fb2Of("<p>— Да.</p>"))
                                    << "EncodingAutoAction" << QStringList{"— Да."} << "";
    }

    void openingWarnsOfWhatWasMendedOrCut()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, encodingAction);
        QFETCH(QStringList, document);
        QFETCH(QString, warning);
        ProgramRun run;
        const QString file = run.Path(name);
        WriteBytes(file, bytes);
        run.Start();
        // Chosen before the open, so the read uses this encoding.
        run.Trigger(qPrintable(encodingAction));
        // One warning box per open, or none for a clean file.
        const QStringList once = warning.isEmpty() ? QStringList{} : QStringList{warning};

        run.Press("Button3", file);
        QCOMPARE(run.Document(), document);
        // Warnings are recorded apart from error boxes. The error list stays empty throughout.
        QCOMPARE(run.errorBox.warnings, once);
        // Processing and saving the open document tell it no more; opening the file again does.
        run.Click("BTname");
        run.Press("Button2", run.Path("out.txt"));
        QCOMPARE(run.errorBox.warnings, once);
        // Opening the same file again warns again, so the list holds the warning twice.
        run.Press("Button3", file);
        QCOMPARE(run.errorBox.warnings, once + once);
        QVERIFY(run.errorBox.texts.isEmpty());
    }

    void saveCancelledWritesNothing()
    {
        ProgramRun run;
        run.dialogs.answers.push_back(run.NovelFile("novel.txt"));
        run.Start();

        run.Press("Button2", kCancel);

        // Only the input file is in the folder: a cancelled save creates nothing, not even an
        // empty file.
        QCOMPARE(QDir(run.folder.path()).entryList(QDir::Files), QStringList{"novel.txt"});
        QVERIFY(run.errorBox.texts.isEmpty());
    }

    // With no document the command is disabled however it is given: the file a dialog would
    // have named keeps its bytes, and no dialog comes.
    void saveWithoutDocumentWritesNothing_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("button") << "button";
        QTest::newRow("menu") << "menu";
        QTest::newRow("handler called") << "handler";
    }

    void saveWithoutDocumentWritesNothing()
    {
        QFETCH(QString, way);
        ProgramRun run;
        run.Start();
        // The file exists with known bytes, so any write to it would show.
        const QString existing = run.NovelFile("existing.txt");
        run.dialogs.answers.push_back(existing);

        if (way == "button")
            run.Click("Button2");
        else if (way == "menu")
            run.Trigger("SaveAction");
        else
            run.program.MForm->Button2Click();

        QCOMPARE(ReadBytes(existing), SavedBytes(kNovel));
        // Only the start-up open dialog was requested.
        QCOMPARE(run.dialogs.requests.size(), 1u);
        QCOMPARE(run.Document(), QStringList{"<none>"});
        QVERIFY(run.errorBox.texts.isEmpty());
    }

    void saveFailureReportsItAndKeepsTheDocument()
    {
        ProgramRun run;
        run.dialogs.answers.push_back(run.NovelFile("novel.txt"));
        run.Start();
        // The folder does not exist, so creating the file fails.
        const QString unreachable = run.Path("no such folder/saved.txt");

        run.Press("Button2", unreachable);

        QCOMPARE(run.errorBox.texts.size(), 1);
        const QString text = run.errorBox.texts.front();
        QVERIFY2(text.startsWith("Не удалось создать файл «" + unreachable + "»: "), qPrintable(text));
        QCOMPARE(run.Document(), kNovel);
    }

    // ---- encodings, modes and file types -------------------------------------------------------

    // The window's save is sermora-cli's output for the same text, voices, mode, encoding and
    // format: both go through the same core.
    void booksGiveTheCommandLinesBytes_data()
    {
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QString>("encodingAction");
        QTest::addColumn<QString>("encodingOption");
        QTest::addColumn<QString>("modeAction");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("fileType");
        QTest::addColumn<QString>("format");
        // The encoding is stored in the data column as an int, and each row pairs the window's
        // menu action with the command's --encoding value.
        const struct {
            const char* name;
            TextEncoding encoding;
            const char* action;
            const char* option;
        } encodings[] = {
            {"UTF-8", TextEncoding::Utf8, "EncodingAutoAction", "auto"},
            {"KOI8-R", TextEncoding::Koi8R, "EncodingAutoAction", "auto"},
            {"Windows-1251", TextEncoding::Windows1251, "EncodingAutoAction", "auto"},
            {"UTF-8 chosen", TextEncoding::Utf8, "EncodingUtf8Action", "utf-8"},
            {"KOI8-R chosen", TextEncoding::Koi8R, "EncodingKoi8RAction", "koi8-r"},
            {"Windows-1251 chosen", TextEncoding::Windows1251, "EncodingWindows1251Action", "cp1251"},
        };
        // Six encodings, two modes and two formats give 24 rows. The first three rows leave the
        // encoding to detection.
        for (const auto& encoding : encodings) {
            for (const auto& [mode, modeAction] : {std::pair{"exact", "ExactModeAction"}, std::pair{"book", "BookModeAction"}}) {
                for (const auto& [format, fileType] : {std::pair{"sapi", kSapiFileType}, std::pair{"ssml", kSsmlFileType}}) {
                    QTest::addRow("%s, %s, %s", encoding.name, mode, format)
                        << static_cast<int>(encoding.encoding) << encoding.action << encoding.option << modeAction
                        << mode << fileType << format;
                }
            }
        }
    }

    void booksGiveTheCommandLinesBytes()
    {
        QFETCH(int, encoding);
        QFETCH(QString, encodingAction);
        QFETCH(QString, encodingOption);
        QFETCH(QString, modeAction);
        QFETCH(QString, mode);
        QFETCH(QString, fileType);
        QFETCH(QString, format);
        const auto textEncoding = static_cast<TextEncoding>(encoding);
        ProgramRun run;
        // The voices as speech-dispatcher lists espeak-ng's: SSML names them as espeak-ng does.
        run.speech.names = {"Russian", "Russian+female1"};
        // KOI8-R has no em dash: its books set dialogue off with the hyphen.
        const QString book = run.Path("book.txt");
        // A book in KOI8-R is written with hyphen dialogue, since that code page has no em dash.
        WriteBytes(book, Encoded(Book(textEncoding == TextEncoding::Koi8R ? "-" : "—"), textEncoding));
        run.Start();
        run.Trigger(qPrintable(encodingAction));
        run.Trigger(qPrintable(modeAction));
        // Index 1 selects "Russian+female1" as the speech voice.
        run.Control<QComboBox>("ComboBox2").setCurrentIndex(1);

        run.Press("Button3", book);
        run.Click("BTname");
        // The text box shows the text whatever its file's encoding.
        QVERIFY2(run.Memo().contains(QStringLiteral("Ты спишь? ")), qPrintable(run.Memo()));
        run.dialogs.fileTypes = {fileType};
        run.Press("Button2", run.Path(format == "ssml" ? "window.ssml" : "window.txt"));

        QVERIFY(run.errorBox.texts.isEmpty());
        const QString saved = run.Path(format == "ssml" ? "window.ssml" : "window.txt");
        // The same voices, mode, format and encoding, given as command-line options. The input is
        // the same file.
        const QByteArray expected = CliOutput({"--author=Russian", "--speech=Russian+female1", "--mode=" + mode,
                                               "--format=" + format, "--encoding=" + encodingOption, book},
                                              run.Path("cli"));
        QCOMPARE(ReadBytes(saved), expected);
        // Guards against both sides being equally empty or failed, since a marker from CliOutput
        // has neither of these.
        QVERIFY(expected.contains(format == "ssml" ? "<speak" : "<voice required="));
        // When the encoding was detected, the status names the encoding found, followed by its
        // detected mark.
        if (encodingAction == "EncodingAutoAction")
            QVERIFY2(run.Status().contains(QString::fromUtf8(DisplayName(textEncoding)) + " (определена)"),
                     qPrintable(run.Status()));
    }

    // The window's default run on a Windows-1251 book of the project's own writes what it wrote
    // before it knew other encodings, byte for byte.
    void windows1251BooksSaveAsBefore_data()
    {
        QTest::addColumn<QString>("book");
        // One book from the project's examples, plus every .txt file in the test data folder, each
        // in a row of its own.
        QTest::newRow("examples/evening.txt") << QStringLiteral(SERMORA_TEST_DATA "/../../examples/evening.txt");
        for (const QString& name : QDir(QStringLiteral(SERMORA_TEST_DATA)).entryList({"*.txt"}, QDir::Files))
            QTest::newRow(qPrintable("tests/data/" + name)) << QStringLiteral(SERMORA_TEST_DATA "/") + name;
    }

    void windows1251BooksSaveAsBefore()
    {
        QFETCH(QString, book);
        ProgramRun run;
        run.dialogs.answers.push_back(book);
        run.Start();
        // Index 1 selects "Алёна", matching the speech voice passed to DefaultRunBefore below.
        run.Control<QComboBox>("ComboBox2").setCurrentIndex(1);

        run.Click("BTname");
        const QString saved = run.Path("saved.txt");
        run.Press("Button2", saved);

        QVERIFY(run.errorBox.texts.isEmpty());
        // The earlier path run on the same book must give the same bytes.
        QCOMPARE(ReadBytes(saved), DefaultRunBefore(book, run.Path("before.txt"), "Anna", "Алёна"));
    }

    // After the dialog is accepted the type selected decides the format, and a .txt name becomes
    // .ssml for SSML; a name ending in .ssml is SSML whatever the type.
    void savedFileFollowsTheSelectedType_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("fileType");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<bool>("ssml");
        // ".txt" is replaced only for SSML, case-insensitively. Any other suffix is kept, and
        // ".ssml" typed under SAPI still selects SSML.
        QTest::newRow("SAPI, .txt") << "book.txt" << kSapiFileType << "book.txt" << false;
        QTest::newRow("SAPI, other suffix kept") << "book.text" << kSapiFileType << "book.text" << false;
        QTest::newRow("SSML, .ssml") << "book.ssml" << kSsmlFileType << "book.ssml" << true;
        QTest::newRow("SSML, .txt becomes .ssml") << "book.txt" << kSsmlFileType << "book.ssml" << true;
        QTest::newRow("SSML, .TXT becomes .ssml") << "book.TXT" << kSsmlFileType << "book.ssml" << true;
        QTest::newRow("SSML, other suffix kept") << "book.xml" << kSsmlFileType << "book.xml" << true;
        QTest::newRow("SAPI selected, .ssml typed") << "book.ssml" << kSapiFileType << "book.ssml" << true;
        QTest::newRow("SAPI selected, .SSML typed") << "book.SSML" << kSapiFileType << "book.SSML" << true;
    }

    void savedFileFollowsTheSelectedType()
    {
        QFETCH(QString, typed);
        QFETCH(QString, fileType);
        QFETCH(QString, saved);
        QFETCH(bool, ssml);
        ProgramRun run;
        run.dialogs.answers.push_back(run.NovelFile("novel.txt"));
        run.Start();
        run.Click("BTname");
        // A folder of its own, so the listing below holds only the saved file.
        QDir(run.folder.path()).mkdir("out");

        run.dialogs.fileTypes = {fileType};
        run.Press("Button2", run.Path("out/" + typed));

        QCOMPARE(QDir(run.Path("out")).entryList(QDir::Files), QStringList{saved});
        const QByteArray bytes = ReadBytes(run.Path("out/" + saved));
        // An SSML save starts with the XML declaration; a SAPI save does not.
        QCOMPARE(bytes.startsWith("<?xml"), ssml);
        // The type confirmed is offered again.
        run.Press("Button2", kCancel);
        QCOMPARE(run.dialogs.requests.back().offeredFileType, fileType);
    }

    // ---- sound ---------------------------------------------------------------------------

    // Answers the layout question of "Сохранить аудио…" as soon as it is open, in the format of
    // `fileType` when one is given.
    static void AnswerSoundLayout(bool splitChapters, bool accept = true, const QString& fileType = {})
    {
        // Captured by value, because this function returns before the timer fires; the dialog
        // opens only later, inside the trigger.
        QTimer::singleShot(0, [=] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr && dialog->objectName() == "SoundSaveDialog");
            // The radio button named for the layout is chosen. The format box is changed only when
            // a type is given, so without one the dialog keeps its current format.
            dialog->findChild<QRadioButton*>(splitChapters ? "ChaptersButton" : "OneFileButton")->setChecked(true);
            if (!fileType.isEmpty())
                dialog->findChild<QComboBox*>("FormatBox")->setCurrentText(fileType);
            accept ? dialog->accept() : dialog->reject();
        });
    }

    // The sound of the book: one file in the format of the type selected or of the suffix typed,
    // or one file per chapter, in the format chosen with the layout, in the folder chosen.
    void saveSoundWritesTheChosenFiles_data()
    {
        QTest::addColumn<bool>("split");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("fileType");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<int>("sampleRate");
        // Expected sample rates are read with libsndfile. The M4B row uses 0 to skip that check
        // and tests the file's size instead.
        QTest::newRow("one Ogg file") << false << "book.ogg" << "Ogg Vorbis (*.ogg)" << "" << QStringList{"book.ogg"}
                                      << 22050;
        QTest::newRow("one M4B file") << false << "book.m4b" << "Аудиокнига M4B (*.m4b)" << ""
                                      << QStringList{"book.m4b"} << 0;
        // The typed ".opus" suffix wins over the WAV type chosen in the dialog.
        QTest::newRow("suffix before type") << false << "book.opus" << "WAV (*.wav)" << ""
                                            << QStringList{"book.opus"} << 24000;
        QTest::newRow("chapters into a folder")
            << true << "book" << "FLAC (*.flac)" << "book"
            << QStringList{"001 - Глава первая.flac", "002 - Глава вторая.flac"} << 22050;
    }

    void saveSoundWritesTheChosenFiles()
    {
        QFETCH(bool, split);
        QFETCH(QString, typed);
        QFETCH(QString, fileType);
        QFETCH(QString, folder);
        QFETCH(QStringList, files);
        QFETCH(int, sampleRate);
        ProgramRun run;
        run.speech.names = {"Russian", "Russian+Alicia"};
        run.dialogs.answers.push_back(
            run.NovelFile("novel.txt", QStringList{"Глава первая"} + kNovel + QStringList{"Глава вторая"} + kNovel));
        run.Start();
        QDir(run.folder.path()).mkdir("out");

        AnswerSoundLayout(split, true, fileType);
        // A single file is named through a save dialog whose type is scripted. Chapters go through
        // a folder dialog, which has no types.
        if (!split)
            run.dialogs.fileTypes = {fileType};
        run.dialogs.answers.push_back(run.Path("out/" + typed));
        run.Trigger("SaveSoundAction");

        QCOMPARE(run.errorBox.texts, QStringList());
        // The folder holding the result: "out" for one file, "out/book" for the chapters.
        const QString where = run.Path(folder.isEmpty() ? "out" : "out/" + folder);
        QCOMPARE(QDir(where).entryList(QDir::Files), files);
        if (sampleRate != 0) {
            SF_INFO info{};
            SNDFILE* sound = sf_open(QFile::encodeName(where + "/" + files.front()).constData(), SFM_READ, &info);
            QVERIFY(sound != nullptr);
            sf_close(sound);
            QCOMPARE(info.samplerate, sampleRate);
            // More frames than the sample rate means more than one second of sound.
            QVERIFY(info.frames > sampleRate);
        } else {
            QVERIFY(QFileInfo(where + "/" + files.front()).size() > 1000);
        }
        const FileDialogRequest& asked = run.dialogs.requests.back();
        QCOMPARE(asked.purpose, split ? FileDialog::Purpose::Folder : FileDialog::Purpose::Save);
        QCOMPARE(asked.title, split ? QStringLiteral("Папка для глав аудиокниги") : QStringLiteral("Сохранить аудио"));
        // The book's own name, in the book's folder.
        QCOMPARE(asked.offeredName, run.Path(split ? "novel" : "novel." + FileDialog::DefaultSuffixOf(fileType)));
        QCOMPARE(run.program.MForm->statusBar()->currentMessage(),
                 split ? "Готово: 2 главы в " + where : "Готово: " + where + "/" + files.front());
        if (split) {
            // Again into the same folder: the chapters kept count as ready.
            AnswerSoundLayout(split, true, fileType);
            run.dialogs.answers.push_back(run.Path("out/" + typed));
            run.Trigger("SaveSoundAction");
            // The chapter files already in the folder are counted again, so the message is the
            // same.
            QCOMPARE(run.program.MForm->statusBar()->currentMessage(), "Готово: 2 главы в " + where);
        }
    }

    // A second book is offered under its own name, not under the name the first was saved as.
    void saveSoundOffersEachBookItsOwnName()
    {
        ProgramRun run;
        run.speech.names = {"Russian"};
        run.dialogs.answers.push_back(run.NovelFile("first.txt"));
        run.Start();
        AnswerSoundLayout(false, true, "Аудиокнига M4B (*.m4b)");
        // Assignment replaces the whole queue, so the save dialog gets exactly one cancel.
        run.dialogs.answers = {kCancel};
        run.Trigger("SaveSoundAction");
        // The M4B type chosen in the layout dialog is offered with its suffix.
        QCOMPARE(run.dialogs.requests.back().offeredName, run.Path("first.m4b"));
        QCOMPARE(run.dialogs.requests.back().offeredFileType, QStringLiteral("Аудиокнига M4B (*.m4b)"));
        run.Press("Button3", run.NovelFile("second.fb2.txt"));
        // No type is given this time, so the layout keeps the M4B chosen before.
        AnswerSoundLayout(false);
        run.dialogs.answers = {kCancel};
        run.Trigger("SaveSoundAction");
        // Only the last suffix is replaced: "second.fb2.txt" becomes "second.fb2.m4b".
        QCOMPARE(run.dialogs.requests.back().offeredName, run.Path("second.fb2.m4b"));
    }

    // The bitrate goes with the lossy formats, at each format's default.
    void soundLayoutOffersTheBitrateOfLossyFormats_data()
    {
        QTest::addColumn<QString>("fileType");
        QTest::addColumn<int>("bitrate");
        QTest::newRow("M4B") << "Аудиокнига M4B (*.m4b)" << 64000;
        QTest::newRow("Opus") << "Opus (*.opus)" << 32000;
        QTest::newRow("MP3") << "MP3 (*.mp3)" << 64000;
        QTest::newRow("FLAC") << "FLAC (*.flac)" << 0;
        QTest::newRow("WAV") << "WAV (*.wav)" << 0;
    }

    void soundLayoutOffersTheBitrateOfLossyFormats()
    {
        QFETCH(QString, fileType);
        QFETCH(int, bitrate);
        // The layout dialog on its own, without a window.
        SoundSaveDialog layout;
        layout.SelectFileType(fileType);
        QCOMPARE(layout.FileType(), fileType);
        QCOMPARE(layout.Bitrate(), bitrate);
        // Formats whose bitrate is 0 leave the bitrate box disabled.
        QCOMPARE(layout.findChild<QSpinBox*>("BitrateBox")->isEnabled(), bitrate != 0);
    }

    void saveSoundCancelledAtEitherQuestionWritesNothing()
    {
        ProgramRun run;
        run.speech.names = {"Russian"};
        run.dialogs.answers.push_back(run.NovelFile("novel.txt"));
        run.Start();
        // The layout dialog is rejected, so no file dialog follows.
        AnswerSoundLayout(false, false);
        run.dialogs.answers.push_back(run.Path("book.ogg"));
        run.Trigger("SaveSoundAction");
        // Still only the start-up request.
        QCOMPARE(run.dialogs.requests.size(), 1u); // only the open dialog of the start
        // Accepted this time; the file dialog below is then cancelled.
        AnswerSoundLayout(false);
        run.dialogs.answers = {kCancel};
        run.Trigger("SaveSoundAction");
        QCOMPARE(QDir(run.folder.path()).entryList(QDir::Files), QStringList{"novel.txt"});
    }

    // The progress dialog's cancel stops the rendering, which runs while the window's events go
    // on; the file being written is dropped.
    void saveSoundCancelledWhileRenderingLeavesNoFile()
    {
        ProgramRun run;
        run.speech.names = {"Russian", "Russian+Alicia"};
        QStringList longNovel;
        // 3000 copies of kNovel give 9000 lines, long enough for the rendering to be cancelled
        // partway.
        for (int i = 0; i < 3000; ++i)
            longNovel += kNovel;
        run.dialogs.answers.push_back(run.NovelFile("novel.txt", longNovel));
        run.Start();

        AnswerSoundLayout(false);
        run.dialogs.answers.push_back(run.Path("book.ogg"));
        QTimer canceller;
        int looks = 0;
        QList<int> widths;
        // Polls every 50 ms and counts only while the progress dialog is visible. It records a
        // width each time the dialog is fixed-width and wider than its title.
        connect(&canceller, &QTimer::timeout, [&] {
            auto* progress = run.program.MForm->findChild<QProgressDialog*>("soundProgress");
            if (progress == nullptr || !progress->isVisible())
                return;
            // The width is fixed, and holds the whole title.
            if (progress->minimumWidth() == progress->maximumWidth()
                && progress->width() > progress->fontMetrics().horizontalAdvance(progress->windowTitle()))
                widths << progress->width();
            // On the third look it presses the dialog's one button, its cancel.
            if (++looks == 3)
                QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
        });
        canceller.start(50);
        run.Trigger("SaveSoundAction");

        QVERIFY(looks >= 3);
        // Every look met the width condition, and by the next check every look saw the same width.
        QCOMPARE(widths.size(), looks);
        QCOMPARE(widths.count(widths.front()), widths.size());
        QCOMPARE(run.errorBox.texts, QStringList());
        QCOMPARE(run.program.MForm->statusBar()->currentMessage(), QStringLiteral("Отменено: файл не записан"));
        // Hidden files are listed too, so a partly written file left behind would show.
        QCOMPARE(QDir(run.folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"novel.txt"});
    }

    void voiceListsTellWhichVoicesRenderToSound()
    {
        ProgramRun run;
        // Index 0 is espeak-ng's voice, index 1 another module's.
        run.speech.names = {"Russian", "Anna"}; // espeak-ng's module's and another's
        run.Start();
        for (const char* list : {"ComboBox1", "ComboBox2"}) {
            const QComboBox& voices = run.Control<QComboBox>(list);
            // The tooltip ends by telling whether the voice can be rendered to a file.
            QVERIFY(voices.itemData(0, Qt::ToolTipRole).toString().endsWith(QStringLiteral("Озвучивается в файл")));
            QVERIFY(voices.itemData(1, Qt::ToolTipRole)
                        .toString()
                        .endsWith(QStringLiteral("Не озвучивается в файл: только espeak-ng")));
        }
    }

    void saveSoundWithAVoiceEspeakLacksShowsTheErrorBox()
    {
        // The default names "Anna", "Алёна" and "Irina", none of which espeak-ng has.
        ProgramRun run; // voices that espeak-ng does not have
        run.dialogs.answers.push_back(run.NovelFile("novel.txt"));
        run.Start();
        AnswerSoundLayout(false);
        run.dialogs.answers.push_back(run.Path("book.ogg"));
        run.Trigger("SaveSoundAction");
        QCOMPARE(run.errorBox.texts, QStringList{"В espeak-ng нет голоса «Anna» для записи звука."});
        QCOMPARE(QDir(run.folder.path()).entryList(QDir::Files), QStringList{"novel.txt"});
    }

    // ---- the preview -----------------------------------------------------------------------

    // The samples of a sound file the window saves, 16-bit mono.
    static std::vector<std::int16_t> SoundSamples(const QString& path)
    {
        SF_INFO info{};
        SNDFILE* sound = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
        // Only mono is accepted. Any other file gives an empty vector, which compares unequal to
        // the played samples.
        if (sound == nullptr || info.channels != 1)
            return {};
        // One channel means one sample per frame.
        std::vector<std::int16_t> samples(static_cast<std::size_t>(info.frames));
        samples.resize(static_cast<std::size_t>(sf_read_short(sound, samples.data(), info.frames)));
        sf_close(sound);
        return samples;
    }

    static void PutCursorOnLastLine(QPlainTextEdit& memo)
    {
        // The end of the document, then the start of its last paragraph.
        QTextCursor cursor = memo.textCursor();
        cursor.movePosition(QTextCursor::End);
        cursor.movePosition(QTextCursor::StartOfBlock);
        memo.setTextCursor(cursor);
    }

    // F5 speaks from the cursor on. An espeak-ng voice is rendered as the sound file renders the
    // same lines, at the rate and pitch "Голоса…" gives it and with its pauses, and played on the
    // sound output; speech-dispatcher is never asked to speak it.
    void previewPlaysTheSamplesOfTheSoundFile_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("pitch");
        QTest::addColumn<double>("paragraphPause");
        QTest::newRow("the voice's own rate and pitch") << 100 << 100 << 0.6;
        QTest::newRow("rate 150%, pitch 130%") << 150 << 130 << 0.6;
        QTest::newRow("a paragraph pause of 2 s") << 100 << 100 << 2.0;
    }

    void previewPlaysTheSamplesOfTheSoundFile()
    {
        QFETCH(int, rate);
        QFETCH(int, pitch);
        QFETCH(double, paragraphPause);
        // The last two lines are the author's.
        const QStringList novel = kNovel + QStringList{QStringLiteral("Она кивнула.")};
        // A scripted speech service whose espeak-ng module lists "Russian". Its recorded commands
        // show whether anything was sent to be spoken.
        test::ScriptedSsipService service(test::SpeakingService({{"espeak-ng", {"Russian\tru\tnone"}}}));
        // Points the program's speech connection at the scripted service.
        const test::ScopedEnv address("SPEECHD_ADDRESS", service.Address());
        // /bin/false exits with failure at once, so starting a service by this command does not
        // succeed.
        const test::ScopedEnv command("SPEECHD_CMD", "/bin/false");
        ProgramRun run;
        run.speech.names = {"Russian", "Russian+Alicia"};
        run.dialogs.answers.push_back(run.NovelFile("novel.txt", novel));
        run.Start();
        // Index 1 selects "Russian+Alicia" as the speech voice.
        run.Control<QComboBox>("ComboBox2").setCurrentIndex(1);
        EditVoices(run, [&](QDialog& dialog) {
            In<QSpinBox>(dialog, "AuthorRate").setValue(rate);
            In<QSpinBox>(dialog, "AuthorPitch").setValue(pitch);
            In<QDoubleSpinBox>(dialog, "ParagraphPause").setValue(paragraphPause);
        });
        run.Click("BTname");
        QPlainTextEdit& memo = run.Control<QPlainTextEdit>("Memo1");
        PutCursorOnLastLine(memo);
        // From the last paragraph back one, so the cursor rests on the second-to-last line and F5
        // reads the two author lines.
        memo.moveCursor(QTextCursor::PreviousBlock);
        QSignalSpy finished(run.program.Preview.get(), &SpeechPreview::Finished);
        QElapsedTimer clock;
        qint64 firstSound = -1;
        // Records when the first samples reach the output, for the timing line logged below.
        connect(run.program.Preview.get(), &SpeechPreview::SoundStarted, [&] { firstSound = clock.elapsed(); });

        clock.start();
        run.Trigger("ListenAction");

        QVERIFY(finished.wait(30000));
        qInfo("preview: the first samples reached the sound output %lld ms after F5", firstSound);
        QCOMPARE(run.errorBox.texts, QStringList());
        QVERIFY(run.sound.ended);
        QCOMPARE(run.sound.sounds, 1);
        // No SPEAK command reached the service: the espeak-ng voice was rendered locally.
        QCOMPARE(std::ranges::count(service.Commands(), std::string("SPEAK")), 0);
        // The last two lines alone, in the voice they are read in, saved as sound.
        run.question.answers = {Answer::Discard};
        // Opening a file of just the last two lines asks once about the unsaved processing, which
        // Discard answers.
        run.program.MForm->OpenFile(run.NovelFile("line.txt", novel.mid(novel.size() - 2)));
        QCOMPARE(run.question.asked, 1); // the processed text was never saved
        AnswerSoundLayout(false);
        run.dialogs.fileTypes = {QStringLiteral("WAV (*.wav)")};
        run.dialogs.answers.push_back(run.Path("line.wav"));
        run.Trigger("SaveSoundAction");
        QCOMPARE(run.errorBox.texts, QStringList());
        const std::vector<std::int16_t> saved = SoundSamples(run.Path("line.wav"));
        QVERIFY(saved.size() > 1000);
        // The preview played at the same rate the WAV file is written at.
        QCOMPARE(run.sound.sampleRate, 22050);
        // The played samples equal the saved file's samples exactly.
        QVERIFY(run.sound.samples == saved);
    }

    // The "▶" of a voice speaks a text in it; Esc stops a reading before any of it sounds.
    void previewSpeaksATextInAVoiceAndStops()
    {
        ProgramRun run;
        run.speech.names = {"Russian"};
        run.Start();
        SpeechPreview& preview = *run.program.Preview;
        QSignalSpy finished(&preview, &SpeechPreview::Finished);

        // The third argument is passed empty.
        preview.Speak(QStringLiteral("Первая фраза."), QStringLiteral("Russian+Alicia"), {});
        // Stopped at once, before the first reading produced sound.
        run.Trigger("StopAction");
        preview.Speak(QStringLiteral("Вторая."), QStringLiteral("Russian"), {});

        QVERIFY(finished.wait(30000));
        // Only the second reading reports its end.
        QCOMPARE(finished.count(), 1);
        // The first reading never began its sound.
        QCOMPARE(run.sound.sounds, 1);
        QVERIFY(!run.sound.samples.empty());
        QCOMPARE(run.errorBox.texts, QStringList());
    }

    // "▶" beside a voice of "Голоса…" speaks a sample in that voice; beside an empty list, nothing.
    void voicesDialogPlaysEachVoice()
    {
        ProgramRun run;
        run.speech.names = {"Russian", "Russian+Alicia"};
        run.Start();
        run.Control<QComboBox>("ComboBox2").setCurrentIndex(1);
        QSignalSpy finished(run.program.Preview.get(), &SpeechPreview::Finished);

        EditVoices(run, [](QDialog& dialog) {
            // No male voice is chosen, so this button plays nothing.
            QTest::mouseClick(&In<QToolButton>(dialog, "MalePlay"), Qt::LeftButton); // no male voice
            // Plays a sample in the speech voice, "Russian+Alicia".
            QTest::mouseClick(&In<QToolButton>(dialog, "SpeechPlay"), Qt::LeftButton);
        }, QDialogButtonBox::Cancel);

        QVERIFY(finished.wait(30000));
        QCOMPARE(run.sound.sounds, 1);
        QVERIFY(run.sound.samples.size() > 10000);
        QCOMPARE(run.errorBox.texts, QStringList());
    }

    // A voice of another module goes to speech-dispatcher, as before.
    void previewOfAnotherModulesVoiceGoesToSpeechDispatcher()
    {
        // The scripted service lists "Anna" under a module other than espeak-ng.
        test::ScriptedSsipService service(test::SpeakingService({{"rhvoice", {"Anna\tru\tnone"}}}));
        const test::ScopedEnv address("SPEECHD_ADDRESS", service.Address());
        const test::ScopedEnv command("SPEECHD_CMD", "/bin/false");
        ProgramRun run;
        run.dialogs.answers.push_back(run.NovelFile("novel.txt"));
        run.Start();
        run.Click("BTname");
        QSignalSpy finished(run.program.Preview.get(), &SpeechPreview::Finished);

        run.Trigger("ListenAction");

        QVERIFY(finished.wait(10000));
        QCOMPARE(run.errorBox.texts, QStringList());
        // The voice is spoken through the service's SPEAK command, and nothing reaches the local
        // sound output.
        QVERIFY(std::ranges::count(service.Commands(), std::string("SPEAK")) > 0);
        QCOMPARE(run.sound.sounds, 0);
    }

    // With no sound device nothing is sent to be spoken, whatever the voice: one box says so.
    void previewWithoutASoundDeviceSaysSo_data()
    {
        QTest::addColumn<QString>("voice");
        QTest::newRow("espeak-ng's voice") << "Russian";
        QTest::newRow("another module's voice") << "Anna";
    }

    void previewWithoutASoundDeviceSaysSo()
    {
        QFETCH(QString, voice);
        test::ScriptedSsipService service(test::SpeakingService({{"rhvoice", {"Anna\tru\tnone"}}}));
        const test::ScopedEnv address("SPEECHD_ADDRESS", service.Address());
        const test::ScopedEnv command("SPEECHD_CMD", "/bin/false");
        ProgramRun run;
        run.speech.names = {voice.toStdString()};
        // The scripted output reports no device.
        run.sound.hasDevice = false;
        run.dialogs.answers.push_back(run.NovelFile("novel.txt"));
        run.Start();
        run.Click("BTname");

        run.Trigger("ListenAction");

        QCOMPARE(run.errorBox.texts, QStringList{QStringLiteral("Нет устройства вывода звука: прослушивание недоступно")});
        QCOMPARE(run.sound.sounds, 0);
        // Nothing was sent to the service either.
        QCOMPARE(std::ranges::count(service.Commands(), std::string("SPEAK")), 0);
    }

    // ---- Russian in the window -------------------------------------------------------------

    void failuresReadInRussianWithTheirDetail_data()
    {
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        // The system's reason for the error is translated, and the path is set in Russian
        // quotation marks.
        QTest::newRow("file and the system's text")
            << "Cannot open file \"/home/a/книга.txt\". No such file or directory"
            << "Не удалось открыть файл «/home/a/книга.txt»: нет такого файла или папки";
        QTest::newRow("a save") << "Cannot write \"/mnt/a.ogg\": No space left on device"
                                << "Не удалось записать «/mnt/a.ogg»: на устройстве не осталось места";
        QTest::newRow("service's time") << "speech-dispatcher did not answer within 10 s"
                                        << "speech-dispatcher не ответил за 10 с";
        QTest::newRow("service's address")
            << "Cannot connect to speech-dispatcher: Connection refused, ClassID: unix_socket:/run/speechd.sock"
            << "Не удалось подключиться к speech-dispatcher (адрес unix_socket:/run/speechd.sock): в соединении отказано";
        // A book's nested reason is translated too.
        QTest::newRow("a book's reason, nested")
            << "Cannot read book \"/b.fb2\": it is larger than the 256 MiB a book may have"
            << "Не удалось прочитать книгу «/b.fb2»: она больше 256 MiB, допустимых для книги";
        // A report the rules do not cover keeps its English after the Russian lead.
        QTest::newRow("a library's report kept") << "Cannot read book \"/b.epub\": its spine holds no text"
                                                 << "Не удалось прочитать книгу «/b.epub»: its spine holds no text";
        QTest::newRow("espeak-ng") << "espeak-ng has no voice \"Anna\" to render the sound with"
                                   << "В espeak-ng нет голоса «Anna» для записи звука";
        // A message already in Russian passes through unchanged.
        QTest::newRow("the window's own") << "Не выбран голос автора" << "Не выбран голос автора";
        QTest::newRow("unknown, kept after a lead") << "Something odd" << "Ошибка: Something odd";
        // A "%2" inside a path is not taken for a placeholder, so the path shows as it is.
        QTest::newRow("a piece holding %2") << "Cannot open file \"/a%2b\". Permission denied"
                                            << "Не удалось открыть файл «/a%2b»: доступ запрещён";
    }

    void failuresReadInRussianWithTheirDetail()
    {
        QFETCH(QString, english);
        QFETCH(QString, russian);
        // WindowMessage adds no closing full stop; the error box does, as
        // openingAMissingFileShowsARussianBox shows.
        QCOMPARE(WindowMessage(english.toStdString()), russian);
    }

    void warningsReadInRussian_data()
    {
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        QTest::newRow("mended markup") << "line 685: Opening and ending tag mismatch: p line 1 and body"
                                       << "В книге исправлена разметка: строка 685: Opening and ending tag mismatch: p "
                                          "line 1 and body";
        QTest::newRow("NUL, 5 bytes")
            << "a NUL at offset 9 ends the text; the last 5 bytes of the file (35%) are not read"
            << "Текст кончается символом NUL на смещении 9: последние 5 байт файла (35%) не прочитаны";
        // 22 takes the form "байта", and a share under 1% is written in words.
        QTest::newRow("NUL, 22 bytes")
            << "a NUL at offset 1 ends the text; the last 22 bytes of the file (less than 1%) are not read"
            << "Текст кончается символом NUL на смещении 1: последние 22 байта файла (меньше 1%) не прочитаны";
    }

    void warningsReadInRussian()
    {
        QFETCH(QString, english);
        QFETCH(QString, russian);
        QCOMPARE(WindowWarning(english.toStdString()), russian);
    }

    void pluralsFollowRussianRules_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("chapters");
        QTest::addColumn<QString>("times");
        // 1 and 21 take the singular form, 2 and 162 the "few" form. 0, 5, 11, 14 and 112 take the
        // "many" form; 11 to 14 and 112 do so although they end in 1 or 2.
        QTest::newRow("1") << qint64(1) << "глава" << "раз";
        QTest::newRow("2") << qint64(2) << "главы" << "раза";
        QTest::newRow("5") << qint64(5) << "глав" << "раз";
        QTest::newRow("11") << qint64(11) << "глав" << "раз";
        QTest::newRow("14") << qint64(14) << "глав" << "раз";
        QTest::newRow("21") << qint64(21) << "глава" << "раз";
        QTest::newRow("112") << qint64(112) << "глав" << "раз";
        QTest::newRow("162") << qint64(162) << "главы" << "раза";
        QTest::newRow("0") << qint64(0) << "глав" << "раз";
    }

    void pluralsFollowRussianRules()
    {
        QFETCH(qint64, n);
        QFETCH(QString, chapters);
        QFETCH(QString, times);
        QCOMPARE(RussianPlural(n, "глава", "главы", "глав"), chapters);
        QCOMPARE(RussianPlural(n, "раз", "раза", "раз"), times);
    }

    void openingAMissingFileShowsARussianBox()
    {
        ProgramRun run;
        run.Start();
        run.Press("Button3", run.Path("gone.txt"));
        // WindowMessage's text, with the box's closing full stop added.
        QCOMPARE(run.errorBox.texts,
                 QStringList{"Не удалось открыть файл «" + run.Path("gone.txt") + "»: нет такого файла или папки."});
    }

    // ---- files: the command line, drops, recent files, encodings, the status bar ------------

    void aFileNamedAtStartIsOpenedWithoutTheDialog()
    {
        ProgramRun run;
        // A file named on the command line is opened without a dialog.
        run.Start(run.NovelFile("novel.txt"));
        QCOMPARE(run.dialogs.requests.size(), 0u);
        QCOMPARE(run.Document(), kNovel);
        QVERIFY(run.Status().startsWith("novel.txt — "));
    }

    void aFileDroppedOnTheWindowIsOpened_data()
    {
        QTest::addColumn<bool>("onTextBox");
        QTest::newRow("on the window") << false;
        QTest::newRow("on the text box") << true;
    }

    void aFileDroppedOnTheWindowIsOpened()
    {
        QFETCH(bool, onTextBox);
        ProgramRun run;
        run.dialogs.answers.push_back(run.NovelFile("first.txt", {"Раз."}));
        run.Start();
        run.Click("BTname");
        // Discard answers the question the processed first file raises when the dropped file is
        // opened.
        run.question.answers = {Answer::Discard};
        // A plain text edit receives drops on its viewport, so that is the target inside the text
        // box.
        QWidget* target = onTextBox ? run.Control<QPlainTextEdit>("Memo1").viewport()
                                    : static_cast<QWidget*>(run.program.MForm.get());
        const auto drop = [&](const QList<QUrl>& urls) {
            QMimeData data;
            data.setUrls(urls);
            // The drop is sent only if the enter event is accepted, as a real drag would be.
            QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &enter);
            if (!enter.isAccepted())
                return false;
            QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &dropped);
            return true;
        };
        const QString novel = run.NovelFile("novel.txt");

        // Two files, or no file, are not taken.
        QVERIFY(!drop({QUrl::fromLocalFile(novel), QUrl::fromLocalFile(novel)}));
        // A URL that is not a local file is refused too.
        QVERIFY(!drop({QUrl(QStringLiteral("https://example.org/book.fb2"))}));
        QVERIFY(drop({QUrl::fromLocalFile(novel)}));

        QCOMPARE(run.question.asked, 1);
        QCOMPARE(run.Document(), kNovel);
        QCOMPARE(run.Memo(), QString());
        QCOMPARE(run.errorBox.texts, QStringList());
    }

    // "Недавние файлы" offers the last 8 files opened, newest first, over a restart; one of them
    // opens as "Открыть…" would open it.
    void recentFilesOfferTheLastEight()
    {
        QStringList opened;
        {
            ProgramRun run;
            run.Start();
            // With nothing opened yet, the submenu is disabled.
            QVERIFY(!run.Control<QMenu>("RecentMenu").isEnabled());
            for (int i = 1; i <= 9; ++i) {
                // Each file is prepended, so `opened` is newest first. After nine opens it holds
                // novel9 down to novel1.
                opened.prepend(run.NovelFile(QStringLiteral("novel%1.txt").arg(i)));
                run.Press("Button3", opened.front());
            }
            // Reopening novel6 moves it to the front without a duplicate: novel6, novel9, novel8,
            // novel7, novel5 … novel1. Only eight entries are kept, so novel1 drops off.
            run.Press("Button3", opened.at(3)); // again: it comes first, once
            opened.move(3, 0);
            QCOMPARE(run.Control<QMenu>("RecentMenu").actions().size(), 8);
            // The files are kept for the second run. The test removes the folder itself at the
            // end.
            run.folder.setAutoRemove(false);
        }
        ProgramRun run;
        run.Start();
        QMenu& recent = run.Control<QMenu>("RecentMenu");
        QStringList offered;
        for (const QAction* action : recent.actions())
            offered << action->data().toString();
        QCOMPARE(offered, opened.mid(0, 8));
        // The entry's text has a numbered accelerator in front of the path.
        QCOMPARE(recent.actions().at(0)->text(), QStringLiteral("&1 ") + opened.front());
        QMenu& file = run.Control<QMenu>("menuFile");
        // The File menu is opened, then its "Недавние файлы" submenu, for the picture.
        run.program.MForm->menuBar()->setActiveAction(file.menuAction());
        QTRY_VERIFY(file.isVisible());
        file.setActiveAction(recent.menuAction());
        QTRY_VERIFY(recent.isVisible());
        SavePicture(WindowWithMenu(*run.program.MForm, file, &recent), QStringLiteral("main-window-recent"));
        file.close();

        // Triggering an entry opens that file, here the third newest.
        recent.actions().at(2)->trigger();
        QCOMPARE(run.Status().section(QStringLiteral(" — "), 0, 0), QFileInfo(opened.at(2)).fileName());
        // Removes the folder that setAutoRemove(false) kept.
        QDir(QFileInfo(opened.front()).absolutePath()).removeRecursively();
    }

    // Another encoding chosen reads the open text again in it, asking first before processed
    // text that was never saved is dropped; a cancel keeps the text and the encoding it was
    // read in.
    void anotherEncodingReadsTheTextAgain()
    {
        ProgramRun run;
        const QString file = run.Path("utf8.txt");
        // UTF-8 bytes, read first as Windows-1251, so each UTF-8 byte becomes one character.
        WriteBytes(file, QStringLiteral("— Да.\r\n").toUtf8());
        run.Start();
        run.Trigger("EncodingWindows1251Action");
        run.Press("Button3", file);
        QCOMPARE(run.Document(), QStringList{QString::fromUtf8(QByteArray::fromStdString(
                     ProgramCodePageToUtf8("\xE2\x80\x94 \xD0\x94\xD0\xB0.")))});
        // The processed text is now unsaved, so changing the encoding asks first.
        run.Click("BTname");

        run.question.answers = {Answer::Cancel};
        // Cancelled: the text and the Windows-1251 choice both stay.
        run.Trigger("EncodingUtf8Action");
        QVERIFY(run.Control<QAction>("EncodingWindows1251Action").isChecked());
        QVERIFY(!run.Memo().isEmpty());

        run.question.answers = {Answer::Discard};
        run.Trigger("EncodingUtf8Action");
        // The question was asked twice, once for the cancel and once for the Discard.
        QCOMPARE(run.question.asked, 2);
        QCOMPARE(run.Document(), QStringList{QStringLiteral("— Да.")});
        // Read again in UTF-8, the line is back as written.
        QVERIFY(run.Status().contains("UTF-8"));
        QCOMPARE(run.Memo(), QString());
    }

    // After a save the status bar still names the file, its encoding and the mode, the save a
    // passing message beside it.
    void theStatusStaysAfterASave()
    {
        ProgramRun run;
        run.dialogs.answers.push_back(run.NovelFile("novel.txt"));
        run.Start();
        run.Click("BTname");
        const QString status = run.Status();
        run.Press("Button2", run.Path("saved.txt"));
        // The save's passing message is shown, while the permanent label stays unchanged.
        QCOMPARE(run.program.MForm->statusBar()->currentMessage(), "Сохранено: " + run.Path("saved.txt"));
        QCOMPARE(run.Status(), status);
        QVERIFY(run.Control<QLabel>("documentStatus").isVisible());
        SaveScreenshot(*run.program.MForm, QStringLiteral("main-window-saved"));
    }

    // Saving before processing writes the lines as they were read, in their own encoding.
    void saveBeforeProcessingWritesTheTextAsRead_data()
    {
        QTest::addColumn<int>("encoding");
        QTest::newRow("Windows-1251") << static_cast<int>(TextEncoding::Windows1251);
        QTest::newRow("UTF-8") << static_cast<int>(TextEncoding::Utf8);
        QTest::newRow("KOI8-R") << static_cast<int>(TextEncoding::Koi8R);
    }

    void saveBeforeProcessingWritesTheTextAsRead()
    {
        QFETCH(int, encoding);
        const auto textEncoding = static_cast<TextEncoding>(encoding);
        ProgramRun run;
        // Hyphen dialogue, so every encoding in the rows can hold the text.
        const QByteArray bytes = Encoded(Book("-"), textEncoding);
        const QString book = run.Path("book.txt");
        WriteBytes(book, bytes);
        run.dialogs.answers.push_back(book);
        run.Start();

        const QString saved = run.Path("saved.txt");
        run.Press("Button2", saved);

        // The unprocessed text is written back in its own encoding, byte for byte.
        QCOMPARE(ReadBytes(saved), bytes);
    }

    // ---- menus ---------------------------------------------------------------------------

    void menusHoldTheirCommands_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("entries");
        // Entries are the action texts with their shortcuts, "-" standing for a separator.
        QTest::newRow("Файл") << "menuFile" << "Файл"
                              << QStringList{"Открыть… Ctrl+O", "Недавние файлы", "Сохранить… Ctrl+S",
                                             "Сохранить аудио…", "Сохранить исправления…", "-", "Выход Ctrl+Q"};
        QTest::newRow("Текст") << "menuText" << "Текст"
                               << QStringList{"Обработать Ctrl+R", "Имена…", "-", "Определять автоматически", "Windows-1251",
                                              "UTF-8", "KOI8-R", "-", "Точный", "Как в книге"};
        QTest::newRow("Вид") << "menuView" << "Вид" << QStringList{"Сценарий F6"};
        QTest::newRow("Голоса") << "menuVoices" << "Голоса"
                                << QStringList{"Прослушать F5", "Остановить Esc", "-", "Голоса…"};
        QTest::newRow("Справка") << "menuHelp" << "Справка" << QStringList{"О программе"};
    }

    void menusHoldTheirCommands()
    {
        QFETCH(QString, menu);
        QFETCH(QString, title);
        QFETCH(QStringList, entries);
        ProgramRun run;
        run.Start();

        const QMenu& shown = run.Control<QMenu>(qPrintable(menu));
        QCOMPARE(shown.title(), title);
        QCOMPARE(MenuEntries(shown), entries);
        // The menu must also be on the menu bar, not just exist as a child.
        QVERIFY(run.program.MForm->menuBar()->actions().contains(shown.menuAction()));
    }

    // A menu's command does what its button does: the same handler, the same steps.
    void menuCommandsDoWhatTheButtonsDo_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("button");
        QTest::newRow("Открыть…") << "OpenAction" << "Button3";
        QTest::newRow("Обработать") << "ProcessAction" << "BTname";
        QTest::newRow("Сохранить…") << "SaveAction" << "Button2";
    }

    void menuCommandsDoWhatTheButtonsDo()
    {
        QFETCH(QString, action);
        QFETCH(QString, button);
        // The novel loaded and processed, another book to open and a file to save to; then the
        // command, given one way or the other.
        const auto outcome = [&](bool fromMenu) {
            ProgramRun run;
            run.dialogs.answers.push_back(run.NovelFile("novel.txt"));
            run.Start();
            run.Control<QComboBox>("ComboBox2").setCurrentIndex(1);
            run.Click("BTname");
            run.question.answers = {Answer::Discard};
            // The open command gets a second book. Process and save get a file to save to, which
            // process leaves unused.
            run.dialogs.answers.push_back(button == "Button3" ? run.NovelFile("second.txt", {"— Да.", "Нет."})
                                                              : run.Path("saved.txt"));
            // Cleared so the result shows what the command itself put in the box.
            run.Control<QPlainTextEdit>("Memo1").clear();
            if (fromMenu)
                run.Trigger(qPrintable(action));
            else
                run.Click(qPrintable(button));
            // Compares the box, the document, the number of requests and the saved bytes in hex. A
            // file that was never written reads as the hex of "<missing>".
            return QStringList{run.Memo(), run.Document().join('\n'), QString::number(run.dialogs.requests.size()),
                               QString::fromLatin1(ReadBytes(run.Path("saved.txt")).toHex())};
        };

        const QStringList fromButton = outcome(false);
        const QStringList fromMenu = outcome(true);

        QCOMPARE(fromMenu, fromButton);
        // Processing asks for no file, so only the start-up request counts. Open and save add one
        // each.
        QCOMPARE(fromButton[2], button == "BTname" ? "1" : "2");
    }

    void quitClosesTheWindow()
    {
        ProgramRun run;
        run.Start();

        run.Trigger("QuitAction");

        QVERIFY(!run.program.MForm->isVisible());
        // Nothing was processed, so closing asks nothing.
        QCOMPARE(run.question.asked, 0);
    }

    void aboutNamesTheProgramAndItsVersion()
    {
        ProgramRun run;
        run.Start();

        run.Trigger("AboutAction");

        // The box is found by its object name among the window's children.
        auto* box = run.program.MForm->findChild<QMessageBox*>(QStringLiteral("aboutBox"));
        QVERIFY(box != nullptr);
        // QTRY_VERIFY waits until the box is shown.
        QTRY_VERIFY(box->isVisible());
        QCOMPARE(box->windowTitle(), QStringLiteral("О программе"));
        QVERIFY2(box->text().startsWith(QStringLiteral("Sermora 0.1.0.2 alpha\n\n")), qPrintable(box->text()));
        box->close();
    }

    // "Прослушать" runs off the GUI thread and reports a service it cannot reach in the error box.
    void listenReportsAnUnreachableServiceInTheErrorBox()
    {
        const QTemporaryDir runtime;
        // A socket path in a fresh empty folder, so nothing answers there.
        qputenv("SPEECHD_ADDRESS", ("unix_socket:" + runtime.filePath(QStringLiteral("none.sock"))).toUtf8());
        ProgramRun run;
        run.dialogs.answers.push_back(run.NovelFile("novel.txt"));
        run.Start();
        run.Trigger("ProcessAction");

        run.Trigger("ListenAction");

        // The failure arrives from the other thread, so QTRY_COMPARE keeps the event loop running
        // until the box is recorded.
        QTRY_COMPARE(run.errorBox.texts.size(), 1);
        QVERIFY2(run.errorBox.texts[0].startsWith(QStringLiteral("Не удалось подключиться к speech-dispatcher")),
                 qPrintable(run.errorBox.texts[0]));
        run.Trigger("StopAction");
        qunsetenv("SPEECHD_ADDRESS");
    }

    void windowWithItsMenuOpen()
    {
        ProgramRun run;
        run.dialogs.answers.push_back(run.NovelFile("novel.txt"));
        run.Start();
        run.Control<QComboBox>("ComboBox2").setCurrentIndex(1);
        run.Click("BTname");
        QMenu& menu = run.Control<QMenu>("menuText");

        run.program.MForm->menuBar()->setActiveAction(menu.menuAction());

        // Opening the menu through the menu bar shows it asynchronously, so the check waits for
        // it.
        QTRY_VERIFY(menu.isVisible());
        SavePicture(WindowWithMenu(*run.program.MForm, menu), QStringLiteral("main-window-menu"));
        menu.close();
    }

    // ---- remembered choices ------------------------------------------------------------------

    // A second start offers what the first one was left with; a voice that is gone by then
    // leaves its list at the first entry, as on a first start.
    void choicesAreRememberedBetweenRuns_data()
    {
        QTest::addColumn<QStringList>("secondVoices");
        QTest::addColumn<QString>("author");
        QTest::addColumn<QString>("speech");
        // The first run chose "Irina" (index 2) as author and "Алёна" (index 1) as speech. Where
        // one is not listed, its list falls back to its first entry: "Irina" in row 2, "Olga" in
        // row 3.
        QTest::newRow("voices still there") << QStringList{"Anna", "Алёна", "Irina"} << "Irina" << "Алёна";
        QTest::newRow("speech voice gone") << QStringList{"Irina", "Anna"} << "Irina" << "Irina";
        QTest::newRow("both gone") << QStringList{"Olga", "Anna"} << "Olga" << "Olga";
    }

    void choicesAreRememberedBetweenRuns()
    {
        QFETCH(QStringList, secondVoices);
        QFETCH(QString, author);
        QFETCH(QString, speech);
        QTemporaryDir books;
        // The book lives outside both runs' folders, so the folder remembered from the first run
        // still exists for the second.
        const QString book = books.filePath(QStringLiteral("book.txt"));
        WriteBytes(book, Encoded(Book(), TextEncoding::Utf8));
        {
            ProgramRun first;
            first.dialogs.answers.push_back(book);
            first.Start();
            first.Control<QComboBox>("ComboBox1").setCurrentIndex(2);
            first.Control<QComboBox>("ComboBox2").setCurrentIndex(1);
            first.Trigger("EncodingUtf8Action");
            first.Trigger("BookModeAction");
        }

        ProgramRun second;
        second.speech.names.clear();
        for (const QString& name : secondVoices)
            second.speech.names.push_back(name.toStdString());
        second.Start();

        QCOMPARE(second.Control<QComboBox>("ComboBox1").currentText(), author);
        QCOMPARE(second.Control<QComboBox>("ComboBox2").currentText(), speech);
        QVERIFY(second.Control<QAction>("EncodingUtf8Action").isChecked());
        QVERIFY(second.Control<QAction>("BookModeAction").isChecked());
        // The second start's open dialog begins in the folder of the book the first run opened.
        QCOMPARE(second.dialogs.requests.front().folder, books.path());
    }

    // A remembered voice is only replaced by one the user chooses: lists that come up empty or
    // without it keep it for the next start, whatever else is changed and kept meanwhile.
    void rememberedVoicesSurviveListsThatLackThem_data()
    {
        QTest::addColumn<QStringList>("shortVoices");
        QTest::newRow("no voices") << QStringList{};
        QTest::newRow("speech voice gone") << QStringList{"Irina", "Anna"};
        // A single voice whose name is empty.
        QTest::newRow("only a voice without a name") << QStringList{""};
    }

    void rememberedVoicesSurviveListsThatLackThem()
    {
        QFETCH(QStringList, shortVoices);
        QTemporaryDir books;
        const QString book = books.filePath(QStringLiteral("book.txt"));
        WriteBytes(book, Encoded(Book(), TextEncoding::Utf8));
        {
            ProgramRun first;
            first.Start();
            first.Control<QComboBox>("ComboBox1").setCurrentIndex(2);
            first.Control<QComboBox>("ComboBox2").setCurrentIndex(1);
        }
        {
            ProgramRun lacking;
            lacking.speech.names.clear();
            for (const QString& name : shortVoices)
                lacking.speech.names.push_back(name.toStdString());
            lacking.dialogs.answers.push_back(book);
            lacking.Start();
            // The mode and encoding are changed and kept while the lists lack the remembered
            // voices.
            lacking.Trigger("BookModeAction");
            lacking.Trigger("EncodingUtf8Action");
            // Closed so the lacking run ends as a user would end it.
            lacking.program.MForm->close();
        }

        ProgramRun third;
        // Default names again, which include both remembered voices.
        third.Start();

        QCOMPARE(third.Control<QComboBox>("ComboBox1").currentText(), QStringLiteral("Irina"));
        QCOMPARE(third.Control<QComboBox>("ComboBox2").currentText(), QStringLiteral("Алёна"));
        QVERIFY(third.Control<QAction>("BookModeAction").isChecked());
    }

    // ---- unsaved work --------------------------------------------------------------------

    // Closing with processed text that was never saved asks; "Сохранить" saves first and closes
    // only when the save went through.
    void closingAsksAboutUnsavedWork_data()
    {
        QTest::addColumn<bool>("process");
        QTest::addColumn<bool>("saveFirst");
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<QString>("saveAnswer");
        QTest::addColumn<int>("asked");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("saved");
        // The rows cover: nothing unsaved (no question), already saved (no question), "Сохранить"
        // with the save done or cancelled, "Не сохранять", and "Отмена".
        QTest::newRow("nothing processed") << false << false << QList<Answer>{} << "" << 0 << true << false;
        QTest::newRow("processed and saved") << true << true << QList<Answer>{} << "" << 0 << true << true;
        QTest::newRow("Сохранить") << true << false << QList<Answer>{Answer::Save} << "saved.txt" << 1 << true << true;
        QTest::newRow("Сохранить, save cancelled")
            << true << false << QList<Answer>{Answer::Save} << "" << 1 << false << false;
        QTest::newRow("Не сохранять") << true << false << QList<Answer>{Answer::Discard} << "" << 1 << true << false;
        QTest::newRow("Отмена") << true << false << QList<Answer>{Answer::Cancel} << "" << 1 << false << false;
    }

    void closingAsksAboutUnsavedWork()
    {
        QFETCH(bool, process);
        QFETCH(bool, saveFirst);
        QFETCH(QList<Answer>, answers);
        QFETCH(QString, saveAnswer);
        QFETCH(int, asked);
        QFETCH(bool, closed);
        QFETCH(bool, saved);
        ProgramRun run;
        run.dialogs.answers.push_back(run.NovelFile("novel.txt"));
        run.Start();
        if (process)
            run.Click("BTname");
        if (saveFirst)
            run.Press("Button2", run.Path("saved.txt"));
        run.question.answers = answers;
        // The save dialog's answer, used only when the answer is "Сохранить": a file name, or a
        // cancel when `saveAnswer` is empty.
        run.dialogs.answers.push_back(saveAnswer.isEmpty() ? kCancel : run.Path(saveAnswer));

        // close() returns whether the window accepted the close.
        QCOMPARE(run.program.MForm->close(), closed);

        QCOMPARE(run.question.asked, asked);
        QCOMPARE(run.program.MForm->isVisible(), !closed);
        QCOMPARE(QFile::exists(run.Path("saved.txt")), saved);
        if (saved)
            QCOMPARE(ReadBytes(run.Path("saved.txt")), SavedBytes(ProcessedNovel("Anna", "Anna")));
    }

    // Opening another file with processed text that was never saved asks first; "Отмена"
    // changes nothing, not even the text box.
    void openingAsksAboutUnsavedWork_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QStringList>("document");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("memoKept");
        // "Сохранить" saves first and then opens. "Не сохранять" only opens. "Отмена" keeps the
        // first book and the text box's processing.
        QTest::newRow("Сохранить") << Answer::Save << QStringList{"— Да."} << true << false;
        QTest::newRow("Не сохранять") << Answer::Discard << QStringList{"— Да."} << false << false;
        QTest::newRow("Отмена") << Answer::Cancel << kNovel << false << true;
    }

    void openingAsksAboutUnsavedWork()
    {
        QFETCH(Answer, answer);
        QFETCH(QStringList, document);
        QFETCH(bool, saved);
        QFETCH(bool, memoKept);
        ProgramRun run;
        run.dialogs.answers.push_back(run.NovelFile("novel.txt"));
        run.Start();
        run.Click("BTname");
        const QString shown = run.Memo();
        run.question.answers = {answer};
        // The save dialog's answer for the "Сохранить" row.
        if (answer == Answer::Save)
            run.dialogs.answers.push_back(run.Path("saved.txt"));

        run.Press("Button3", run.NovelFile("second.txt", {"— Да."}));

        QCOMPARE(run.question.asked, 1);
        QCOMPARE(run.Document(), document);
        QCOMPARE(QFile::exists(run.Path("saved.txt")), saved);
        QCOMPARE(run.Memo(), memoKept ? shown : QString());
        // A new document has nothing unsaved.
        QCOMPARE(run.program.MForm->close(), answer != Answer::Cancel);
    }

    // ---- names --------------------------------------------------------------------------

    // The hidden button is the only way to the name window; it hands over the document's name
    // lists, none while there is no document, and waits until the window is closed.
    void namesButtonOpensTheNameWindowModally_data()
    {
        QTest::addColumn<bool>("withDocument");
        QTest::newRow("no document") << false;
        QTest::newRow("document loaded") << true;
    }

    void namesButtonOpensTheNameWindowModally()
    {
        QFETCH(bool, withDocument);
        ProgramRun run;
        if (withDocument)
            run.dialogs.answers.push_back(run.NovelFile("novel.txt"));
        run.Start();
        bool shownModally = false;
        // Queued before the click, so it runs inside the name window's modal loop. It notes which
        // window is modal, then closes it, which ends that loop.
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            shownModally = modal == run.program.NSForm.get();
            if (modal != nullptr)
                modal->close();
        });

        // click() rather than a mouse click, because the button is hidden.
        run.Control<QPushButton>("Button1").click();

        QVERIFY(shownModally);
        QVERIFY(!run.program.NSForm->isVisible());
        QVERIFY(run.errorBox.texts.isEmpty());
    }

    // Processing a book fills the name window once; the names sorted there and saved, and a
    // character's own voice, decide who speaks with which voice at the next processing.
    void nameWindowSortsTheSpeakersOfABook()
    {
        const QStringList book = {
            QStringLiteral("— Пойдём, — сказал Павел."),
            QStringLiteral("— Иду, — ответила Наташа."),
            QStringLiteral("— Да?"),
            QStringLiteral("— Ну, — сказал Павел."),
        };
        // The expected box text for given voices of the man and the woman. The unattributed "—
        // Да?" goes to the man, and each remark is read by "Author".
        const auto processed = [](const QString& pavel, const QString& natasha) {
            const QString a = Tag("Author");
            return QStringList{Tag(pavel) + "— Пойдём, " + a + "— сказал Павел." + a,
                               Tag(natasha) + "— Иду, " + a + "— ответила Наташа." + a, Tag(pavel) + "— Да?" + a,
                               Tag(pavel) + "— Ну, " + a + "— сказал Павел." + a}
                .join('\n');
        };
        ProgramRun run;
        run.speech.names = {"Author", "Speech", "Male", "Female", "Own"};
        run.dialogs.answers.push_back(run.NovelFile("book.txt", book));
        // Voices for men and women are written to the settings before Start, so the run reads
        // them.
        VoiceChoices voices;
        voices.maleVoice = QStringLiteral("Male");
        voices.femaleVoice = QStringLiteral("Female");
        WriteVoiceChoices(voices);
        run.Start();
        run.Trigger("BookModeAction");
        // Index 1 selects "Speech" as the speech voice.
        run.Control<QComboBox>("ComboBox2").setCurrentIndex(1);
        // Opens the name window from the menu and lets `act` work in it before it is closed.
        const auto inNameWindow = [&](const std::function<void(TNSForm&)>& act) {
            QTimer::singleShot(0, [&] {
                auto* form = qobject_cast<TNSForm*>(QApplication::activeModalWidget());
                QVERIFY(form == run.program.NSForm.get());
                act(*form);
                form->close();
            });
            run.Trigger("NamesAction");
        };
        const auto box = [](TNSForm& form, const char* name) {
            QStringList texts;
            const auto* list = form.findChild<QListWidget*>(name);
            for (int row = 0; row < list->count(); ++row)
                texts << list->item(row)->text();
            return texts;
        };
        const auto click = [](TNSForm& form, const char* name) {
            QTest::mouseClick(form.findChild<QPushButton*>(name), Qt::LeftButton);
        };
        const auto select = [](TNSForm& form, const char* name, int row) {
            auto* list = form.findChild<QListWidget*>(name);
            // Clicks the centre of the row's rectangle, so the list selects it as a user's click
            // would.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        };

        run.Click("BTname");
        QCOMPARE(run.Memo(), processed("Male", "Female"));
        inNameWindow([&](TNSForm& form) {
            QCOMPARE(box(form, "LBMale"), QStringList{"Павел"});
            QCOMPARE(box(form, "LBNoSorted"), QStringList{});
            QCOMPARE(box(form, "LBFemale"), QStringList{"Наташа"});
            // The woman's name is moved out of the women's list and the change saved. At the next
            // processing her lines are read in the speech voice.
            select(form, "LBFemale", 0);
            click(form, "BitBtn2");
            click(form, "Button1");
        });

        run.Click("BTname");
        QCOMPARE(run.Memo(), processed("Male", "Speech"));
        inNameWindow([&](TNSForm& form) {
            // Found once a document: the name moved stays where the user put it.
            QCOMPARE(box(form, "LBMale"), QStringList{"Павел"});
            QCOMPARE(box(form, "LBNoSorted"), QStringList{"Наташа"});
            QCOMPARE(box(form, "LBFemale"), QStringList{});
            select(form, "LBMale", 0);
            auto* voice = form.findChild<QComboBox*>("CBVoice");
            // setCurrentIndex alone does not emit activated, which Qt sends only for the user's
            // choice, so the signal is emitted by hand.
            voice->setCurrentIndex(voice->findText("Own"));
            emit voice->activated(voice->currentIndex());
            SaveScreenshot(form, QStringLiteral("name-window-filled"));
            click(form, "Button1");
        });

        run.Click("BTname");
        // The man now speaks in his own voice. The woman stays in the speech voice.
        QCOMPARE(run.Memo(), processed("Own", "Speech"));
        QVERIFY(run.errorBox.texts.isEmpty());
    }

    // ---- the voices dialog -----------------------------------------------------------------

    // What "Голоса…" sets is kept over a restart and goes into every run from the window: the
    // SSML saved and the sound are sermora-cli's for the same options, and the main window
    // keeps its layout.
    void voicesDialogChoicesAreRememberedAndReachEveryRun()
    {
        QTemporaryDir books;
        const QString book = books.filePath(QStringLiteral("book.txt"));
        // A Roman-numeral heading, the novel, and a line with a number and an abbreviation that
        // the lexicon covers.
        WriteBytes(book, SavedBytes(QStringList{"Глава XII"} + kNovel + QStringList{"Это было в 1812 году. ЦСКА."}));
        const QString lexicon = books.filePath(QStringLiteral("words.txt"));
        // A one-entry lexicon in the form word=pronunciation.
        WriteBytes(lexicon, "ЦСКА=цэ эс ка\n");
        {
            ProgramRun first;
            first.speech.names = {"Russian", "Russian+female1"};
            first.Start();
            const QRect geometry = first.program.MForm->geometry();
            // The lexicon file dialog's answer, queued before the dialog opens.
            first.dialogs.answers.push_back(lexicon);
            EditVoices(first, [](QDialog& dialog) {
                QCOMPARE(In<QLabel>(dialog, "AuthorVoiceName").text(), QStringLiteral("Russian"));
                QCOMPARE(In<QSpinBox>(dialog, "AuthorRate").value(), 100);
                // The dialog's defaults on a first start: "Russian" as author, rate 100, heading
                // pause 1.2.
                QCOMPARE(In<QDoubleSpinBox>(dialog, "HeadingPause").value(), 1.2);
                In<QSpinBox>(dialog, "AuthorRate").setValue(150);
                In<QSpinBox>(dialog, "SpeechPitch").setValue(120);
                In<QDoubleSpinBox>(dialog, "ParagraphPause").setValue(0.8);
                QTest::mouseClick(&In<QPushButton>(dialog, "LexiconChooseButton"), Qt::LeftButton);
            });
            QCOMPARE(first.errorBox.texts, QStringList());
            QCOMPARE(first.dialogs.requests.back().title, QStringLiteral("Словарь произношений"));
            QCOMPARE(first.program.MForm->geometry(), geometry);
            // Editing the voices changes neither the window's place nor its control area.
            QCOMPARE(first.program.MForm->centralWidget()->size(), QSize(464, 327));
        }

        ProgramRun second;
        second.speech.names = {"Russian", "Russian+female1"};
        second.dialogs.answers.push_back(book);
        second.Start();
        EditVoices(
            second,
            [&](QDialog& dialog) {
                QCOMPARE(In<QSpinBox>(dialog, "AuthorRate").value(), 150);
                QCOMPARE(In<QSpinBox>(dialog, "SpeechPitch").value(), 120);
                QCOMPARE(In<QSpinBox>(dialog, "SpeechRate").value(), 100);
                QCOMPARE(In<QDoubleSpinBox>(dialog, "ParagraphPause").value(), 0.8);
                QCOMPARE(In<QLineEdit>(dialog, "LexiconFile").text(), lexicon);
                // Changed and then cancelled, so speech pitch stays 120.
                In<QSpinBox>(dialog, "SpeechPitch").setValue(50); // cancelled: not kept
            },
            QDialogButtonBox::Cancel);
        second.Control<QComboBox>("ComboBox2").setCurrentIndex(1);
        second.Click("BTname");
        second.dialogs.fileTypes = {kSsmlFileType};
        second.Press("Button2", second.Path("window.ssml"));
        AnswerSoundLayout(false);
        second.dialogs.fileTypes = {QStringLiteral("WAV (*.wav)")};
        second.dialogs.answers.push_back(second.Path("window.wav"));
        second.Trigger("SaveSoundAction");

        QCOMPARE(second.errorBox.texts, QStringList());
        // The dialog's choices as sermora-cli's options: author rate 150, speech pitch 120,
        // paragraph pause 0.8, and the lexicon.
        const QStringList options = {"--author=Russian", "--speech=Russian+female1", "--rate=author=150",
                                     "--pitch=speech=120", "--pause=paragraph=0.8", "--lexicon=" + lexicon, book};
        const QByteArray ssml = ReadBytes(second.Path("window.ssml"));
        QCOMPARE(ssml, CliOutput(QStringList{"--format=ssml"} + options, second.Path("cli.ssml")));
        // 150 shows as rate 150%, pitch 120 as +20%, and 0.8 s as 800ms. The lexicon entry becomes
        // a substitution.
        QVERIFY2(ssml.contains("<voice name=\"ru\"><prosody rate=\"150%\">")
                     && ssml.contains("<voice name=\"ru+f1\"><prosody pitch=\"+20%\">")
                     && ssml.contains("<break time=\"800ms\"/>") && ssml.contains("<sub alias=\"цэ эс ка\">"),
                 ssml.constData());
        // The WAV is produced in exact mode. Its samples must equal the window's sound, sample for
        // sample.
        CliOutput(QStringList{"--format=wav", "--mode=exact"} + options, second.Path("cli.wav"));
        const std::vector<short> sound = SamplesOf(second.Path("window.wav"));
        // More than 22050 samples, at least a second at 22050 Hz.
        QVERIFY(sound.size() > 22050);
        QVERIFY(sound == SamplesOf(second.Path("cli.wav")));
    }

    // A lexicon the dialog cannot read is refused with the box, whether it is chosen or was
    // remembered and has gone bad since; a save with it writes nothing.
    void voicesDialogRefusesABadLexicon()
    {
        ProgramRun run;
        run.dialogs.answers.push_back(run.NovelFile("novel.txt"));
        run.Start();
        const QString words = run.Path("words.txt");
        // A good one-line lexicon.
        WriteBytes(words, "замок=замо+к\n");
        const QString bad = run.Path("bad.txt");
        WriteBytes(bad, "замок=замо+к\nзамок\n");
        const QString refusal = QStringLiteral("Словарь произношений не подходит: Cannot read lexicon \"%1\": line 2: "
                                               "no \"=\" between the word and its pronunciation.")
                                    .arg(bad);

        // Two answers, taken by the two choose clicks in turn: first the bad file, then the good
        // one.
        run.dialogs.answers = {bad, words};
        EditVoices(run, [&](QDialog& dialog) {
            QTest::mouseClick(&In<QPushButton>(dialog, "LexiconChooseButton"), Qt::LeftButton);
            QCOMPARE(run.errorBox.texts, QStringList{refusal});
            // A refused lexicon leaves the field empty.
            QCOMPARE(In<QLineEdit>(dialog, "LexiconFile").text(), QString());
            QTest::mouseClick(&In<QPushButton>(dialog, "LexiconChooseButton"), Qt::LeftButton);
            QCOMPARE(In<QLineEdit>(dialog, "LexiconFile").text(), words);
        });
        // Kept on OK, and read back from the settings.
        QCOMPARE(ReadVoiceChoices().lexicon, words);

        // Gone bad since it was chosen.
        WriteBytes(words, "замок=замо+к\nзамок\n");
        run.errorBox.texts.clear();
        run.dialogs.fileTypes = {kSsmlFileType};
        run.Press("Button2", run.Path("saved.ssml"));
        // The same refusal, naming the kept file's path.
        QCOMPARE(run.errorBox.texts, QStringList{QString(refusal).replace(bad, words)});
        QVERIFY(!QFile::exists(run.Path("saved.ssml")));

        run.errorBox.texts.clear();
        EditVoices(
            run,
            [&](QDialog& dialog) {
                // OK is refused while the kept lexicon is bad: the dialog stays open with one box.
                // Clearing the lexicon then lets EditVoices' own OK through.
                dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
                QVERIFY(dialog.isVisible());
                QCOMPARE(run.errorBox.texts.size(), 1);
                QTest::mouseClick(&In<QPushButton>(dialog, "LexiconClearButton"), Qt::LeftButton);
            });
        QCOMPARE(ReadVoiceChoices().lexicon, QString());
    }

    // The lists of men's and women's voices are the main window's, after an entry for none; in
    // book mode a man's and a woman's speech goes to their voices, as sermora-cli's --male and
    // --female give it, each at its own rate, and the choice is kept over a restart even when
    // the service lists the voice no more.
    void voicesDialogGivesMenAndWomenTheirVoices()
    {
        QTemporaryDir books;
        const QString book = books.filePath(QStringLiteral("book.txt"));
        // A narration line, then one line by a man and one by a woman.
        WriteBytes(book, SavedBytes({"Он вошёл.", "— Здравствуй, — сказал он.", "— Привет, — сказала она."}));
        {
            ProgramRun first;
            first.speech.names = {"Russian", "Russian+female1", "Russian+male3"};
            first.dialogs.answers.push_back(book);
            first.Start();
            first.Trigger("BookModeAction");
            EditVoices(first, [](QDialog& dialog) {
                QComboBox& male = In<QComboBox>(dialog, "MaleVoice");
                // The voice lists start with an empty entry for no voice, which is selected at
                // first.
                QCOMPARE(Items(male), (QStringList{"", "Russian", "Russian+female1", "Russian+male3"}));
                QCOMPARE(male.currentIndex(), 0);
                QCOMPARE(male.itemData(3, Qt::ToolTipRole).toString(), QStringLiteral("Озвучивается в файл"));
                // Index 3 is "Russian+male3" and index 2 of the women's list is "Russian+female1".
                male.setCurrentIndex(3);
                In<QComboBox>(dialog, "FemaleVoice").setCurrentIndex(2);
                In<QSpinBox>(dialog, "MaleRate").setValue(80);
            });
            first.dialogs.fileTypes = {kSsmlFileType};
            first.Press("Button2", first.Path("window.ssml"));

            QCOMPARE(first.errorBox.texts, QStringList());
            const QByteArray ssml = ReadBytes(first.Path("window.ssml"));
            // The speech voice stays "Russian", the first entry.
            QCOMPARE(ssml, CliOutput({"--author=Russian", "--speech=Russian", "--mode=book", "--male=Russian+male3",
                                      "--female=Russian+female1", "--rate=male=80", "--format=ssml", book},
                                     first.Path("cli.ssml")));
            // The man's speech carries his 80% rate. The woman's has no prosody element, as her
            // rate stays at its default.
            QVERIFY2(ssml.contains("<voice name=\"ru+m3\"><prosody rate=\"80%\">— Здравствуй, </prosody></voice>")
                         && ssml.contains("<voice name=\"ru+f1\">— Привет, </voice>"),
                     ssml.constData());
        }

        ProgramRun second;
        second.speech.names = {"Russian", "Russian+female1"};
        second.Start();
        EditVoices(
            second,
            [](QDialog& dialog) {
                QComboBox& male = In<QComboBox>(dialog, "MaleVoice");
                // "Russian+male3" is no longer listed but stays selected, marked as not installed.
                QCOMPARE(male.currentText(), QStringLiteral("Russian+male3"));
                QCOMPARE(male.itemData(male.currentIndex(), Qt::ToolTipRole).toString(),
                         QStringLiteral("Нет среди установленных голосов"));
                QCOMPARE(In<QComboBox>(dialog, "FemaleVoice").currentText(), QStringLiteral("Russian+female1"));
                // Index 0 is the empty entry, so the women's voice is cleared.
                In<QComboBox>(dialog, "FemaleVoice").setCurrentIndex(0);
            });
        QCOMPARE(ReadVoiceChoices().maleVoice, QStringLiteral("Russian+male3"));
        QCOMPARE(ReadVoiceChoices().femaleVoice, QString());
    }

    // A settings file edited to values out of bounds or no numbers leaves the defaults.
    void voicesDialogTakesNoValueOutOfBoundsFromTheSettings()
    {
        {
            // Written in a scope of its own; the QSettings object stores the values when it is
            // destroyed, before they are read back.
            const std::unique_ptr<QSettings> settings = ProgramSettings();
            settings->setValue(QStringLiteral("rate/author"), 999);
            settings->setValue(QStringLiteral("rate/speech"), 49);
            settings->setValue(QStringLiteral("pitch/speech"), QStringLiteral("высоко"));
            settings->setValue(QStringLiteral("pitch/author"), 180);
            settings->setValue(QStringLiteral("pauses/heading"), -5);
            settings->setValue(QStringLiteral("pauses/chapter"), 10001);
            settings->setValue(QStringLiteral("pauses/scene"), 250);
        }

        const VoiceChoices choices = ReadVoiceChoices();

        // An author rate of 999 falls back to 100, while pitch 180 is within bounds and kept.
        QCOMPARE(choices.prosody.author, (Prosody{100, 180}));
        // A speech rate of 49 is out of bounds and its pitch is not a number, so both are
        // defaults.
        QCOMPARE(choices.prosody.speech, Prosody{});
        // A heading pause of -5 and a chapter pause of 10001 fall back to their defaults. The
        // scene pause of 250 is kept.
        QCOMPARE(choices.pauses.heading, Pauses{}.heading);
        QCOMPARE(choices.pauses.chapterEnd, Pauses{}.chapterEnd);
        QCOMPARE(choices.pauses.sceneBreak, 250);
    }

    void voicesDialogPicture()
    {
        ProgramRun run;
        run.speech.names = {"Russian", "Russian+female1", "Russian+male3"};
        run.Start();
        run.Control<QComboBox>("ComboBox2").setCurrentIndex(1);
        EditVoices(
            run,
            [](QDialog& dialog) {
                In<QSpinBox>(dialog, "SpeechRate").setValue(110);
                // The text is set in the field only, for the picture. The dialog is cancelled, so
                // nothing is kept.
                In<QLineEdit>(dialog, "LexiconFile").setText(QStringLiteral("/home/reader/words.txt"));
                SavePicture(dialog.grab(), QStringLiteral("voices-dialog"));
            },
            QDialogButtonBox::Cancel);
    }

    // ---- layout ----------------------------------------------------------------------------

    void controlsStandWhereDesigned_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("visible");
        // Geometries are relative to each control's parent. The names button sits at y 359, below
        // the 327-pixel control area.
        QTest::newRow("BTname") << "BTname" << "centralWidget" << QRect(8, 288, 75, 25) << "Обработать" << true;
        QTest::newRow("Button1") << "Button1" << "centralWidget" << QRect(8, 359, 75, 25) << "Имена" << false;
        QTest::newRow("GroupBox1") << "GroupBox1" << "centralWidget" << QRect(8, 39, 185, 67) << "Голос автора" << true;
        QTest::newRow("ComboBox1") << "ComboBox1" << "GroupBox1" << QRect(3, 16, 179, 21) << "Anna" << true;
        QTest::newRow("GroupBox2") << "GroupBox2" << "centralWidget" << QRect(254, 39, 202, 67) << "Речь" << true;
        QTest::newRow("ComboBox2") << "ComboBox2" << "GroupBox2" << QRect(3, 16, 196, 21) << "Anna" << true;
        QTest::newRow("Memo1") << "Memo1" << "centralWidget" << QRect(7, 112, 449, 170) << "" << true;
        QTest::newRow("Button2") << "Button2" << "centralWidget" << QRect(381, 288, 75, 25) << "Сохранить" << true;
        QTest::newRow("Button3") << "Button3" << "centralWidget" << QRect(8, 8, 97, 25) << "Открыть файл" << true;
    }

    void controlsStandWhereDesigned()
    {
        QFETCH(QString, control);
        QFETCH(QString, parent);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(bool, visible);
        ProgramRun run;
        run.Start();

        auto* widget = run.program.MForm->findChild<QWidget*>(control);
        QVERIFY(widget != nullptr);
        QCOMPARE(widget->parentWidget()->objectName(), parent);
        QCOMPARE(widget->geometry(), geometry);
        QCOMPARE(widget->isVisible(), visible);
        // Each kind of control is checked its own way. Any other kind fails the row.
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            QCOMPARE(button->text(), text);
            // No button is a default button, and no caption carries an accelerator.
            QVERIFY(!button->isDefault() && !button->autoDefault());
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            QCOMPARE(group->title(), text);
        } else if (auto* list = qobject_cast<QComboBox*>(widget)) {
            QCOMPARE(list->currentText(), text);
            QVERIFY(list->isEditable());
            // Typed text never becomes an entry.
            QCOMPARE(list->insertPolicy(), QComboBox::NoInsert);
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) {
            QCOMPARE(memo->toPlainText(), text);
            // What it shows is never what is saved: typing into it would be lost.
            QVERIFY(memo->isReadOnly());
            QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
            // Both scroll bars are shown even when the text fits.
            QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
            QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        } else {
            QFAIL("unexpected kind of control");
        }
        // No text may contain an accelerator ampersand.
        QVERIFY(!text.contains('&'));
    }

    void windowHasItsDesignedSizePositionAndFont()
    {
        ProgramRun run;
        run.Start();
        const TMForm& window = *run.program.MForm;

        // The controls' area keeps its designed size; the window grows by its two bars.
        QCOMPARE(window.centralWidget()->size(), QSize(464, 327));
        QCOMPARE(window.centralWidget()->pos(), QPoint(0, window.menuBar()->height()));
        // The window is the control area plus the menu bar and the status bar, each at its current
        // height.
        QCOMPARE(window.size(),
                 QSize(464, 327 + window.menuBar()->height() + window.statusBar()->height()));
        QCOMPARE(window.pos(), QPoint(467, 337));
        QCOMPARE(window.font().family(), QStringLiteral("Tahoma"));
        QCOMPARE(window.font().pointSize(), 8);
        QCOMPARE(window.windowTitle(), QStringLiteral("Обработка текстового файла"));
    }

    void processButtonShowsItsTooltip()
    {
        ProgramRun run;
        run.Start();
        QPushButton& button = run.Control<QPushButton>("BTname");
        QCOMPARE(button.toolTip(), QStringLiteral("Править список имён"));

        const QPoint centre = button.rect().center();
        // The tooltip event is sent directly, so no real mouse hover is needed.
        QHelpEvent hover(QEvent::ToolTip, centre, button.mapToGlobal(centre));
        QApplication::sendEvent(&button, &hover);

        // The tooltip appears asynchronously, so the check waits for its text.
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("Править список имён"));
        QToolTip::hideText();
    }

    void namesButtonStaysHiddenBelowTheWindow()
    {
        ProgramRun run;
        run.Start();
        QPushButton& names = run.Control<QPushButton>("Button1");

        QVERIFY(names.isHidden());
        // Even if shown, the button would lie below the control area's bottom edge.
        QVERIFY(names.geometry().top() >= run.program.MForm->centralWidget()->height());
    }

    void tabKeyVisitsTheControlsInDesignedOrder()
    {
        ProgramRun run;
        // With a document, so that "Сохранить" is enabled and takes the focus too.
        run.dialogs.answers.push_back(run.NovelFile("novel.txt"));
        run.Start();
        QApplication::setActiveWindow(run.program.MForm.get());
        // Without a window manager giving keyboard focus, Tab moves nothing, so the test is
        // skipped.
        if (!QTest::qWaitForWindowActive(run.program.MForm.get()))
            QSKIP("The window system gives the window no keyboard focus (no window manager).");
        run.Control<QPushButton>("BTname").setFocus();

        QStringList visited{FocusedControl()};
        // Six Tabs from "Обработать" pass the five other controls and come back to "Обработать".
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << FocusedControl();
        }

        QCOMPARE(visited, (QStringList{"BTname", "ComboBox1", "ComboBox2", "Memo1", "Button2",
                                       "Button3", "BTname"}));
    }

    // Runs the event loop as main() does, so it comes last: closing the main window, with the
    // hidden name window still there, ends the loop once the processed text is let go.
    // ---- the script view and its corrections ---------------------------------------------------

    // The book of the script tests, processed in book mode with the voices "Russian" and
    // "Russian+Alicia", the script view open.
    static void OpenBookScript(ProgramRun& run, bool speakers = false)
    {
        // Four voices: author, speech, men's and women's.
        run.speech.names = {"Russian", "Russian+Alicia", "Russian+male3", "Russian+female2"};
        // Voices for men and women are written to the settings before Start, so book mode uses
        // them.
        if (speakers) {
            VoiceChoices voices;
            voices.maleVoice = QStringLiteral("Russian+male3");
            voices.femaleVoice = QStringLiteral("Russian+female2");
            WriteVoiceChoices(voices);
        }
        const QString book = run.Path("book.txt");
        // The book is UTF-8; its encoding is left to detection.
        WriteBytes(book, Book().toUtf8());
        run.dialogs.answers.push_back(book);
        run.Start();
        run.Trigger("BookModeAction");
        // Index 1 selects "Russian+Alicia" as the speech voice.
        run.Control<QComboBox>("ComboBox2").setCurrentIndex(1);
        run.Click("BTname");
        run.Trigger("ScriptAction");
        // The view builds its script off the GUI thread, so the test waits for it to be shown.
        WaitForScript(View(run));
    }

    static ScriptView& View(ProgramRun& run)
    {
        auto* view = run.program.MForm->findChild<ScriptView*>(QStringLiteral("ScriptView"));
        if (view == nullptr)
            qFatal("no script view");
        return *view;
    }

    // Waits for the script view to show the build under way.
    static void WaitForScript(ScriptView& view)
    {
        // Nothing to wait for when no build is under way.
        if (!view.Building())
            return;
        QSignalSpy shown(&view, &ScriptView::ScriptShown);
        // Waits up to 30 s for the build to be shown.
        QVERIFY(shown.wait(30000));
    }

    // Puts the caret of the script view on the character `at` of paragraph `paragraph`.
    static void PlaceCaret(ScriptView& view, int paragraph, int at)
    {
        // `at` counts characters from the start of the paragraph.
        QTextCursor caret(view.Text().document()->findBlockByNumber(paragraph));
        caret.setPosition(caret.position() + at);
        view.Text().setTextCursor(caret);
    }

    // Every stretch is shown in the colour of the voice the saved SSML reads it with, the voice's
    // name in the margin where it changes, the chapters beside it; with voices for men and women
    // too.
    void scriptViewShowsTheVoicesOfTheSavedSsml_data()
    {
        QTest::addColumn<bool>("speakers");
        QTest::newRow("author and speech") << false;
        QTest::newRow("men and women") << true;
    }

    void scriptViewShowsTheVoicesOfTheSavedSsml()
    {
        QFETCH(bool, speakers);
        ProgramRun run;
        OpenBookScript(run, speakers);
        ScriptView& view = View(run);
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.windowTitle(), QStringLiteral("Сценарий — book.txt"));
        QCOMPARE(view.Chapters().count(), 1);
        QCOMPARE(view.Chapters().item(0)->text(), QStringLiteral("Глава первая"));

        run.dialogs.fileTypes = {kSsmlFileType};
        run.Press("Button2", run.Path("book.ssml"));
        QCOMPARE(run.errorBox.texts, QStringList());
        const QByteArray ssml = ReadBytes(run.Path("book.ssml"));
        const QList<QList<ColouredRun>> shown = ShownRuns(view.Text());
        // The SSML names of the voices, in colour order: author 0, speech 1, men's 2, women's 3.
        const QStringList voices = speakers ? QStringList{"ru", "ru+Alicia", "ru+m3", "ru+f2"}
                                            : QStringList{"ru", "ru+Alicia"};
        // Every paragraph's runs and colours match the saved SSML's.
        QCOMPARE(Described(shown), Described(SsmlRuns(ssml, voices)));
        if (speakers) {
            // Маша's question in the women's colour, her brother's reply in the men's.
            QCOMPARE(shown[3][0].colour, VoiceColour(3));
            QCOMPARE(shown[4][0].colour, VoiceColour(2));
            QCOMPARE(view.Text().VoiceChangesOf(4), (QStringList{"Russian+male3", "Russian", "Russian+male3"}));
            SaveScreenshot(view, QStringLiteral("script-view-speakers"));
            return;
        }
        // Speech and narration both, in two colours.
        QCOMPARE(shown[3].size(), 2);
        QCOMPARE(shown[3][0].text, QStringLiteral("— Ты спишь? "));
        QCOMPARE(shown[3][0].colour, VoiceColour(1));
        QCOMPARE(shown[3][1].colour, VoiceColour(0));
        QCOMPARE(view.Text().VoiceChangesOf(0), QStringList{"Russian"});
        QCOMPARE(view.Text().VoiceChangesOf(3), (QStringList{"Russian+Alicia", "Russian"}));
        // Paragraph 2 keeps the author's voice from paragraph 0, so it has no change in its
        // margin.
        QCOMPARE(view.Text().VoiceChangesOf(2), QStringList());
        // The text without tags.
        QVERIFY(!view.Text().toPlainText().contains(QStringLiteral("<voice")));

        SaveScreenshot(view, QStringLiteral("script-view"));
    }

    // After processing both windows show the top of the book; both move with the keyboard, and
    // find with Ctrl+F.
    void scriptViewAndTextBoxTakeTheKeyboard_data()
    {
        QTest::addColumn<bool>("scriptView");
        QTest::newRow("text box") << false;
        QTest::newRow("script view") << true;
    }

    void scriptViewAndTextBoxTakeTheKeyboard()
    {
        QFETCH(bool, scriptView);
        ProgramRun run;
        QStringList lines;
        // 200 pairs give 400 lines. The author's line of pair 150 is paragraph 301.
        for (int i = 0; i < 200; ++i)
            lines << QStringLiteral("— Реплика %1, — сказал он.").arg(i) << QStringLiteral("Строка автора %1.").arg(i);
        run.dialogs.answers.push_back(run.NovelFile("long.txt", lines));
        run.Start();
        run.Click("BTname");
        QPlainTextEdit* box = &run.Control<QPlainTextEdit>("Memo1");
        if (scriptView) {
            run.Trigger("ScriptAction");
            WaitForScript(View(run));
            box = &View(run).Text();
            QVERIFY(QTest::qWaitForWindowExposed(box->window()));
        }
        box->setFocus();
        QCOMPARE(box->textCursor().position(), 0);
        QCOMPARE(box->verticalScrollBar()->value(), 0);

        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
        // characterCount includes the final paragraph separator, so the last position is one less.
        QCOMPARE(box->textCursor().position(), box->document()->characterCount() - 1);
        QVERIFY(box->verticalScrollBar()->value() > 0);
        QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(box->textCursor().position(), 0);
        QCOMPARE(box->verticalScrollBar()->value(), 0);
        QTest::keyClick(box, Qt::Key_PageDown);
        QVERIFY(box->textCursor().blockNumber() > 3);
        QTest::keyClick(box, Qt::Key_PageUp);
        QCOMPARE(box->textCursor().blockNumber(), 0);

        QTest::keyClick(box, Qt::Key_F, Qt::ControlModifier);
        // The find field is a line edit inside the box.
        auto* find = box->findChild<QLineEdit*>();
        QVERIFY(find != nullptr);
        QVERIFY(find->isVisible());
        QCOMPARE(QApplication::focusWidget(), find);
        find->setText(QStringLiteral("автора 150"));
        QTest::keyClick(find, Qt::Key_Return);
        QCOMPARE(box->textCursor().selectedText(), QStringLiteral("автора 150"));
        // The match sits in paragraph 301, beyond 250.
        QVERIFY(box->textCursor().blockNumber() > 250);
        QTest::keyClick(find, Qt::Key_Escape);
        QVERIFY(!find->isVisible());
        // Escape hides the field and gives the focus back to the box.
        QCOMPARE(QApplication::focusWidget(), box);
    }

    // The script view is reached before processing too, which it runs first.
    void scriptViewProcessesTheDocumentFirst()
    {
        ProgramRun run;
        run.dialogs.answers.push_back(run.NovelFile("novel.txt"));
        run.Start();
        run.Trigger("ScriptAction");
        // Processing ran first with the default voices, Anna for both.
        QCOMPARE(run.Memo(), ProcessedNovel("Anna", "Anna").join('\n'));
        WaitForScript(View(run));
        // The view shows the document's text without tags.
        QCOMPARE(View(run).Text().toPlainText(), kNovel.join('\n'));
    }

    // In the script view a click on a stretch, or Space, reads that stretch in its voice; F5 reads
    // on from the caret through the voices that follow; Esc stops.
    void scriptViewReadsTheStretchClickedOn()
    {
        test::ScriptedSsipService service(test::SpeakingService({{"espeak-ng", {"Russian\tru\tnone"}}}));
        const test::ScopedEnv address("SPEECHD_ADDRESS", service.Address());
        const test::ScopedEnv command("SPEECHD_CMD", "/bin/false");
        ProgramRun run;
        OpenBookScript(run);
        ScriptView& view = View(run);
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        QSignalSpy finished(run.program.Preview.get(), &SpeechPreview::Finished);

        // Space on the narration of the third paragraph reads it in the author's voice.
        PlaceCaret(view, 2, 3);
        const std::vector<VoiceStretch> narration = view.StretchAtCaret();
        QCOMPARE(narration.size(), 1u);
        QCOMPARE(narration[0].voice, std::string("Russian"));
        QVERIFY(narration[0].text.starts_with("Вечером в доме было тихо."));
        QTest::keyClick(&view.Text(), Qt::Key_Space);
        QVERIFY(finished.wait(30000));
        QCOMPARE(run.sound.sounds, 1);
        const std::vector<std::int16_t> first = run.sound.samples;
        QVERIFY(first.size() > 1000);

        // A click on the remark "спросила Маша" reads that stretch alone.
        QTextCursor remark(view.Text().document()->findBlockByNumber(3));
        // Paragraph 3 begins "— Ты спишь? " (12 characters), then "— " at 12 and 13, so character
        // 14 is the first letter of the remark.
        remark.setPosition(remark.position() + 14);
        QTest::mouseClick(view.Text().viewport(), Qt::LeftButton, {}, view.Text().cursorRect(remark).center());
        QVERIFY(finished.wait(30000));
        QCOMPARE(run.sound.sounds, 2);
        QCOMPARE(view.StretchAtCaret()[0].voice, std::string("Russian"));
        QVERIFY(view.StretchAtCaret()[0].text.find("спросила Маша") != std::string::npos);
        // A different stretch gives different samples.
        QVERIFY(run.sound.samples != first);

        // F5 from the question on: it and the reply, the remark between in the author's voice.
        PlaceCaret(view, 5, 4);
        const std::vector<VoiceStretch> passage = view.PassageFromCaret();
        QVERIFY(passage.size() >= 3);
        QVERIFY(passage[0].text.starts_with("— Что читаешь?\n— Книгу про море"));
        QCOMPARE(passage[1].voice, std::string("Russian"));
        QTest::keyClick(&view.Text(), Qt::Key_F5);
        // Esc right after F5 stops the reading before it makes any sound.
        QTest::keyClick(&view.Text(), Qt::Key_Escape);
        // Stopped before it sounded: the next reading is the next sound.
        PlaceCaret(view, 2, 3);
        QTest::keyClick(&view.Text(), Qt::Key_Space);
        QVERIFY(finished.wait(30000));
        QCOMPARE(run.sound.sounds, 3);
        // The same stretch again gives the very first samples again.
        QVERIFY(run.sound.samples == first);
        QCOMPARE(run.errorBox.texts, QStringList());
    }

    // A stretch given another voice is heard so in every save, the same bytes as sermora-cli's
    // with the corrections the window saves, until another file is opened.
    void correctionGoesIntoEverySave()
    {
        ProgramRun run;
        OpenBookScript(run);
        ScriptView& view = View(run);
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // One command for each of the four voices, the first being the author's with Ctrl+1.
        QCOMPARE(view.VoiceActions().size(), 4);
        QCOMPARE(view.VoiceActions()[0]->text(), QStringLiteral("Автор"));
        QCOMPARE(view.VoiceActions()[0]->shortcut(), QKeySequence(QStringLiteral("Ctrl+1")));
        const QString uncorrectedMemo = run.Memo();
        // The uncorrected book is saved as sound, to compare with the corrected save below.
        run.dialogs.answers.push_back(run.Path("before.wav"));
        AnswerSoundLayout(false);
        run.Trigger("SaveSoundAction");

        // "— Что читаешь?" to the author, with the shortcut; the narration after it to speech,
        // from the context menu's command.
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        PlaceCaret(view, 5, 4);
        // Ctrl+1 gives the question to the author's voice. The script is rebuilt, so the test
        // waits.
        QTest::keyClick(&view.Text(), Qt::Key_1, Qt::ControlModifier);
        WaitForScript(view);
        // Character 10 of paragraph 7 is in its narration, which the second command gives to
        // speech.
        PlaceCaret(view, 7, 10);
        view.VoiceActions()[1]->trigger();
        WaitForScript(view);
        QStringList memo = run.Memo().split('\n');
        // The corrected question is framed by the author's tags in the box as well.
        QCOMPARE(memo[5], Tag("Russian") + QStringLiteral("— Что читаешь?") + Tag("Russian"));
        QVERIFY(run.Memo() != uncorrectedMemo);
        run.dialogs.fileTypes = {kSsmlFileType};
        run.Press("Button2", run.Path("two.ssml"));
        // The view and the saved SSML agree after the corrections.
        QCOMPARE(Described(ShownRuns(view.Text())), Described(SsmlRuns(ReadBytes(run.Path("two.ssml")), {"ru", "ru+Alicia"})));

        // Маша's question to the women's voice, her brother's reply to the men's: shown in their
        // colours, read in the speech voice while they have none of their own.
        PlaceCaret(view, 3, 0);
        view.VoiceActions()[3]->trigger();
        WaitForScript(view);
        PlaceCaret(view, 4, 2);
        view.VoiceActions()[2]->trigger();
        WaitForScript(view);
        // Two more corrections make four in all, which the status counts.
        QVERIFY2(run.Status().endsWith(QStringLiteral(" — исправлено: 4")), qPrintable(run.Status()));
        // left(7) is the "#rrggbb" of the paragraph's first run.
        QCOMPARE(Described(ShownRuns(view.Text()))[3].left(7), VoiceColour(3).name());
        QCOMPARE(Described(ShownRuns(view.Text()))[4].left(7), VoiceColour(2).name());

        QVERIFY(run.Control<QAction>("SaveCorrectionsAction").isEnabled());
        const QString corrections = run.Path("book.corrections");
        run.dialogs.answers.push_back(corrections);
        run.Trigger("SaveCorrectionsAction");
        // Offered as the book's name with its own suffix.
        QCOMPARE(run.dialogs.requests.back().offeredName, corrections);
        QVERIFY(ReadBytes(corrections).startsWith("sermora-corrections 1\ntext "));

        // The command-line run with the saved corrections must give the window's bytes in every
        // format.
        const QStringList cli = {"--mode=book", "--encoding=auto", "--author=Russian", "--speech=Russian+Alicia",
                                 "--corrections", corrections, run.Path("book.txt")};
        run.dialogs.fileTypes = {kSapiFileType};
        run.Press("Button2", run.Path("book-sapi.txt"));
        QCOMPARE(ReadBytes(run.Path("book-sapi.txt")), CliOutput(cli, run.Path("cli.txt")));
        run.dialogs.fileTypes = {kSsmlFileType};
        run.Press("Button2", run.Path("book.ssml"));
        QCOMPARE(ReadBytes(run.Path("book.ssml")), CliOutput(cli + QStringList{"--format=ssml"}, run.Path("cli.ssml")));
        run.dialogs.answers.push_back(run.Path("book.wav"));
        AnswerSoundLayout(false);
        run.Trigger("SaveSoundAction");
        QCOMPARE(run.errorBox.texts, QStringList());
        const QByteArray sound = ReadBytes(run.Path("book.wav"));
        QCOMPARE(sound, CliOutput(cli + QStringList{"--format=wav"}, run.Path("cli.wav")));
        // The corrections changed the sound.
        QVERIFY(sound != ReadBytes(run.Path("before.wav")));
        SaveScreenshot(view, QStringLiteral("script-view-corrected"));

        // Another file: no corrections left.
        run.question.answers = {Answer::Discard};
        run.Press("Button3", run.NovelFile("novel.txt"));
        QVERIFY(!run.Status().contains(QStringLiteral("исправлено")));
        QVERIFY(!run.Control<QAction>("SaveCorrectionsAction").isEnabled());
        run.Click("BTname");
        // The same voices, with no corrections applied.
        QCOMPARE(run.Memo(), ProcessedNovel("Russian", "Russian+Alicia").join('\n'));
    }

    // The script of a long book is built off the GUI thread: the window goes on handling events,
    // under the busy cursor, and a processing started meanwhile supersedes the build.
    void scriptViewIsBuiltWhileTheWindowHandlesEvents()
    {
        ProgramRun run;
        QStringList lines;
        // 20000 pairs give 40000 lines, long enough for the build to take a while.
        for (int i = 0; i < 20000; ++i)
            lines << QStringLiteral("— Реплика %1, — сказал он. — Как дела?").arg(i) << QStringLiteral("Строка автора %1.").arg(i);
        run.dialogs.answers.push_back(run.NovelFile("long.txt", lines));
        run.Start();
        run.Click("BTname");

        run.Trigger("ScriptAction");
        ScriptView& view = View(run);
        QVERIFY(view.Building());
        QCOMPARE(view.cursor().shape(), Qt::BusyCursor);
        // The voice commands are disabled while the build runs.
        QVERIFY(!view.VoiceActions()[0]->isEnabled());
        bool handled = false;
        // Queued work that must run before the build is shown, proving the event loop went on.
        QMetaObject::invokeMethod(&view, [&] { handled = true; }, Qt::QueuedConnection);
        bool handledFirst = false;
        connect(&view, &ScriptView::ScriptShown, &view, [&] { handledFirst = handled; });
        QSignalSpy shown(&view, &ScriptView::ScriptShown);
        QVERIFY(shown.wait(60000));
        QVERIFY(handledFirst);

        // Processed again while it builds: only the newer build is shown.
        shown.clear();
        // A new build, which the processing below supersedes.
        run.Trigger("ScriptAction");
        QVERIFY(view.Building());
        run.Click("BTname");
        QVERIFY(shown.wait(60000));
        // Only one build was shown.
        QCOMPARE(shown.count(), 1);
        QVERIFY(!view.Building());
        QCOMPARE(view.cursor().shape(), Qt::ArrowCursor);
        QVERIFY(view.VoiceActions()[0]->isEnabled());
        // One block per document line.
        QCOMPARE(view.Text().blockCount(), lines.size());
        // Each odd-numbered line starts with speech.
        QCOMPARE(ShownRuns(view.Text())[0][0].colour, VoiceColour(1));
        QCOMPARE(run.errorBox.texts, QStringList());
    }

    // The view's size and place are kept for the next run.
    void scriptViewRemembersItsSizeAndPlace()
    {
        {
            ProgramRun run;
            run.dialogs.answers.push_back(run.NovelFile("novel.txt"));
            run.Start();
            run.Trigger("ScriptAction");
            ScriptView& view = View(run);
            QVERIFY(QTest::qWaitForWindowExposed(&view));
            // Resized and then closed, so the run keeps the size.
            view.resize(700, 500);
            view.close();
        }
        ProgramRun run;
        run.dialogs.answers.push_back(run.NovelFile("novel.txt"));
        run.Start();
        run.Trigger("ScriptAction");
        // The next run opens the view at the kept size.
        QCOMPARE(View(run).size(), QSize(700, 500));
    }

    void closingTheMainWindowEndsTheProgram()
    {
        ProgramRun run;
        run.dialogs.answers.push_back(run.NovelFile("novel.txt"));
        run.Start();
        run.Click("BTname");
        // The processed text is unsaved, so the close asks; Discard lets it through.
        run.question.answers = {Answer::Discard};

        // Queued so the close happens inside the event loop started below.
        QTimer::singleShot(0, run.program.MForm.get(), &QWidget::close);
        // Fails the test instead of hanging it when the loop does not end.
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, qApp, [] { QApplication::exit(1); });
        guard.start(10000);
        // The loop ends with 0 when the window closes. The guard's exit code 1 means it did not
        // end.
        QCOMPARE(QApplication::exec(), 0);

        QCOMPARE(run.question.asked, 1);
        // Only the start-up dialog was requested: the close wrote nothing.
        QCOMPARE(run.dialogs.requests.size(), 1u);
        QVERIFY(run.errorBox.texts.isEmpty());
    }
};

// Creates the application and runs every test slot. The moc include is needed because a Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
