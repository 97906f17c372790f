// The main window driven as a user drives it, with scripted file dialogs, a recording error box
// and a scripted speech engine: start-up, open, process, save, failures, layout and focus.

#include "MUnit.h"
#include "NameSel.h"
#include "ScriptedGui.h"
#include "Screenshot.h"
#include "app/Sermora.h"
#include "document/CodePage.h"
#include "document/Errors.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QToolTip>

using namespace sermora;
using namespace sermora::testing;

namespace {

const QString kOpenTitle = QStringLiteral("Выбирете файл для обработки");
const QString kCancel;

// The worked example: three lines whose dialogue dash is the em dash.
const QStringList kNovel = {
    QStringLiteral("— Привет, — сказал он. — Как дела?"),
    QStringLiteral("— Хорошо."),
    QStringLiteral("Он улыбнулся."),
};

QString Tag(const QString& voice)
{
    return QStringLiteral("<voice required=\"name = %1\">").arg(voice);
}

// kNovel processed with the given author and speech voices.
QStringList ProcessedNovel(const QString& author, const QString& speech)
{
    const QString a = Tag(author);
    const QString s = Tag(speech);
    return {
        s + "— Привет, " + a + "— сказал он. " + s + "— Как дела?" + a,
        s + "— Хорошо." + a,
        QStringLiteral("Он улыбнулся."),
    };
}

QByteArray ToCodePage(const QString& text)
{
    return QByteArray::fromStdString(Utf8ToProgramCodePage(text.toStdString()));
}

// The bytes a saved document holds: every line in the program's code page, then CR LF.
QByteArray SavedBytes(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += ToCodePage(line) + "\r\n";
    return bytes;
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList Items(const QComboBox& comboBox)
{
    QStringList items;
    for (int i = 0; i < comboBox.count(); ++i)
        items << comboBox.itemText(i);
    return items;
}

// One run of the program with its own scripted user and speech engine, as main() starts it.
struct ProgramRun {
    ScriptedSpeechVoice speech{{"Anna", "Алёна", "Irina"}};
    ScriptedFileDialogs dialogs;
    RecordingErrorBox errorBox;
    Sermora program{speech, dialogs, errorBox};
    QTemporaryDir folder;

    // Start-up: both windows created, then the main window shown.
    void Start()
    {
        program.CreateWindows();
        program.MForm->show();
        QVERIFY(QTest::qWaitForWindowExposed(program.MForm.get()));
    }

    QString Path(const QString& name) const { return folder.filePath(name); }

    // A file holding `lines` in the program's code page, ended by CR LF.
    QString NovelFile(const QString& name, const QStringList& lines = kNovel)
    {
        const QString path = Path(name);
        WriteBytes(path, SavedBytes(lines));
        return path;
    }

    template <typename Widget>
    Widget& Control(const char* name)
    {
        auto* widget = program.MForm->findChild<Widget*>(QString::fromLatin1(name));
        if (widget == nullptr)
            qFatal("no control %s", name);
        return *widget;
    }

    void Click(const char* button) { QTest::mouseClick(&Control<QPushButton>(button), Qt::LeftButton); }

    // Answers the next file dialog with `answer` (kCancel to cancel it), then presses `button`.
    void Press(const char* button, const QString& answer)
    {
        dialogs.answers.push_back(answer);
        Click(button);
    }

    QString Memo() { return Control<QPlainTextEdit>("Memo1").toPlainText(); }

    // The document's lines, decoded; "<none>" while there is no document.
    QStringList Document() const
    {
        if (!program.TextLines)
            return {QStringLiteral("<none>")};
        QStringList lines;
        for (TStringList::Index i = 0; i < program.TextLines->Count(); ++i)
            lines << QString::fromStdString(ProgramCodePageToUtf8(program.TextLines->Get(i)));
        return lines;
    }
};

// The name of the control that has the keyboard focus; an editable list's field counts as the list.
QString FocusedControl()
{
    QWidget* focused = QApplication::focusWidget();
    if (focused == nullptr)
        return QStringLiteral("<none>");
    if (qobject_cast<QLineEdit*>(focused) && qobject_cast<QComboBox*>(focused->parentWidget()))
        focused = focused->parentWidget();
    return focused->objectName();
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // ---- start-up --------------------------------------------------------------------------

    void startUpCancelledOpensWithVoicesAndNoDocument()
    {
        ProgramRun run;
        bool nameSortingExisted = true;
        run.dialogs.whileOpen = [&] { nameSortingExisted = run.program.NSForm != nullptr; };

        run.Start();

        QCOMPARE(run.dialogs.requests.size(), 1u);
        const FileDialogRequest& request = run.dialogs.requests.front();
        QCOMPARE(request.purpose, FileDialog::Purpose::Open);
        QCOMPARE(request.title, kOpenTitle);
        QCOMPARE(request.offeredName, QString());
        // The dialog comes before the main window is visible and before the name window exists.
        QVERIFY(!request.parentVisible);
        QVERIFY(!nameSortingExisted);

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
    }

    void startUpConfirmedLoadsTheFileButShowsNothing()
    {
        ProgramRun run;
        run.dialogs.answers.push_back(run.NovelFile("novel.txt"));

        run.Start();

        QCOMPARE(run.Document(), kNovel);
        QCOMPARE(run.Memo(), QString());
        QVERIFY(run.errorBox.texts.isEmpty());
    }

    void startUpWithoutVoicesLeavesListsEmptyAndStillAsks()
    {
        ProgramRun run;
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
        QTest::addColumn<int>("failingStep");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("engine cannot be reached") << -1 << QStringList{};
        QTest::newRow("third voice's name cannot be read") << 2 << QStringList{"Anna", "Алёна"};
    }

    void voiceListingFailureShowsOneBoxAndSkipsTheOpenDialog()
    {
        QFETCH(int, failingStep);
        QFETCH(QStringList, listed);
        ProgramRun run;
        run.speech.beforeStep = [failingStep](int step) {
            if (step == failingStep)
                throw Exception("Speech engine not available");
        };

        run.Start();

        QCOMPARE(run.errorBox.texts, QStringList{"Speech engine not available."});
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
        QTest::newRow("letters") << "abc" << "abc.";
        QTest::newRow("full stop") << "abc." << "abc.";
        QTest::newRow("closing parenthesis") << "abc)" << "abc)";
        QTest::newRow("question mark") << "abc?" << "abc?.";
        QTest::newRow("exclamation mark") << "abc!" << "abc!";
        QTest::newRow("colon") << "abc:" << "abc:.";
        QTest::newRow("digit") << "code 5" << "code 5.";
        QTest::newRow("Cyrillic letter") << "Голос не найден" << "Голос не найден.";
    }

    void errorBoxAddsTheClosingFullStop()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        ProgramRun run;
        run.speech.beforeStep = [&message](int) { throw Exception(message.toStdString()); };

        run.Start();

        QCOMPARE(run.errorBox.texts, QStringList{shown});
    }

    void silentAbortShowsNoBoxAndEndsTheHandler()
    {
        ProgramRun run;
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
        const QStringList processed = run.Document();

        run.Press("Button3", kCancel);

        QCOMPARE(run.Memo(), QString());
        QCOMPARE(run.Document(), processed);
        // The one open dialog offers the name chosen at start-up again.
        QCOMPARE(run.dialogs.requests.back().offeredName, novel);
        QCOMPARE(run.dialogs.requests.back().title, kOpenTitle);

        const QString saved = run.Path("saved.txt");
        run.Press("Button2", saved);
        QCOMPARE(ReadBytes(saved), SavedBytes(processed));
    }

    void openConfirmedReplacesTheDocument()
    {
        ProgramRun run;
        run.dialogs.answers.push_back(run.NovelFile("first.txt"));
        run.Start();
        run.Click("BTname");

        const QStringList second = {"Вторая книга", "— Да."};
        run.Press("Button3", run.NovelFile("second.txt", second));

        QCOMPARE(run.Document(), second);
        QCOMPARE(run.Memo(), QString());
        QVERIFY(run.errorBox.texts.isEmpty());
    }

    void openOfMissingFileReportsItAndLeavesAnEmptyDocument()
    {
        ProgramRun run;
        run.dialogs.answers.push_back(run.NovelFile("novel.txt"));
        run.Start();
        const QString missing = run.Path("missing.txt");

        run.Press("Button3", missing);

        QCOMPARE(run.errorBox.texts.size(), 1);
        const QString text = run.errorBox.texts.front();
        QVERIFY2(text.startsWith("Cannot open file \"" + missing + "\". "), qPrintable(text));
        QVERIFY2(text.endsWith('.'), qPrintable(text));
        QCOMPARE(run.Document(), QStringList{});
        // The confirmed name is kept, and the empty document saves as an empty file.
        run.Press("Button3", kCancel);
        QCOMPARE(run.dialogs.requests.back().offeredName, missing);
        const QString saved = run.Path("saved.txt");
        run.Press("Button2", saved);
        QCOMPARE(ReadBytes(saved), QByteArray());
    }

    void startUpLoadFailureStillOpensTheWindow()
    {
        ProgramRun run;
        run.dialogs.answers.push_back(run.Path("missing.txt"));

        run.Start();

        QCOMPARE(run.errorBox.texts.size(), 1);
        QVERIFY(run.errorBox.texts.front().startsWith("Cannot open file \""));
        QCOMPARE(run.Document(), QStringList{});
        QVERIFY(run.program.MForm->isVisible());
    }

    // ---- process ---------------------------------------------------------------------------

    void processShowsAndStoresTheTaggedLines()
    {
        ProgramRun run;
        run.dialogs.answers.push_back(run.NovelFile("novel.txt"));
        run.Start();
        run.Control<QComboBox>("ComboBox2").setCurrentIndex(1);

        run.Click("BTname");

        const QStringList expected = ProcessedNovel("Anna", "Алёна");
        QCOMPARE(run.Memo(), expected.join('\n'));
        QCOMPARE(run.Document(), expected);
        SaveScreenshot(*run.program.MForm, QStringLiteral("main-window-processed"));
    }

    void processUsesTheSelectedEntryNotTypedText()
    {
        ProgramRun run;
        run.dialogs.answers.push_back(run.NovelFile("novel.txt"));
        run.Start();
        QComboBox& author = run.Control<QComboBox>("ComboBox1");
        author.setCurrentIndex(2);
        QTest::keyClicks(author.lineEdit(), "Typed");
        QTest::keyClick(author.lineEdit(), Qt::Key_Return);

        run.Click("BTname");

        // Typed text becomes no entry and names no voice.
        QCOMPARE(author.count(), 3);
        QCOMPARE(run.Document(), ProcessedNovel("Irina", "Anna"));
    }

    void processWithoutSelectionUsesAnEmptyName()
    {
        ProgramRun run;
        run.dialogs.answers.push_back(run.NovelFile("novel.txt"));
        run.Start();
        run.Control<QComboBox>("ComboBox2").setCurrentIndex(-1);

        run.Click("BTname");

        QCOMPARE(run.Document(), ProcessedNovel("Anna", ""));
    }

    void processAgainWorksOnTheLinesAsTheLastRunLeftThem()
    {
        ProgramRun run;
        run.dialogs.answers.push_back(run.NovelFile("novel.txt"));
        run.Start();
        run.Click("BTname");

        run.Click("BTname");

        // The first run's tags open both lines of dialogue with "<", which the second run takes
        // for the dialogue dash: each "<" becomes a switch, a tag and an em dash in its place.
        const QString tag = Tag(QStringLiteral("Anna"));
        const QString switched = tag + "—" + tag.mid(1);
        const QStringList twice = {
            switched + "— Привет, " + switched + "— сказал он. " + switched + "— Как дела?" + switched + tag,
            switched + "— Хорошо." + switched + tag,
            QStringLiteral("Он улыбнулся."),
        };
        QCOMPARE(run.Document(), twice);
        QCOMPARE(run.Memo(), twice.join('\n'));
    }

    void processWithoutDocumentOnlyClearsTheTextBox()
    {
        ProgramRun run;
        run.Start();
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
        memo.setFocus();
        QTest::keyClicks(&memo, "typed by the user");

        const QString saved = run.Path("saved.txt");
        run.Press("Button2", saved);

        QCOMPARE(ReadBytes(saved), SavedBytes(ProcessedNovel("Anna", "Anna")));
        const FileDialogRequest& request = run.dialogs.requests.back();
        QCOMPARE(request.purpose, FileDialog::Purpose::Save);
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

    void saveCancelledWritesNothing()
    {
        ProgramRun run;
        run.dialogs.answers.push_back(run.NovelFile("novel.txt"));
        run.Start();

        run.Press("Button2", kCancel);

        QCOMPARE(QDir(run.folder.path()).entryList(QDir::Files), QStringList{"novel.txt"});
        QVERIFY(run.errorBox.texts.isEmpty());
    }

    void saveWithoutDocumentWritesAnEmptyFile()
    {
        ProgramRun run;
        run.Start();
        const QString saved = run.Path("saved.txt");

        run.Press("Button2", saved);

        QCOMPARE(ReadBytes(saved), QByteArray());
        QCOMPARE(run.Document(), QStringList{"<none>"});
        QVERIFY(run.errorBox.texts.isEmpty());
    }

    void saveFailureReportsItAndKeepsTheDocument()
    {
        ProgramRun run;
        run.dialogs.answers.push_back(run.NovelFile("novel.txt"));
        run.Start();
        const QString unreachable = run.Path("no such folder/saved.txt");

        run.Press("Button2", unreachable);

        QCOMPARE(run.errorBox.texts.size(), 1);
        const QString text = run.errorBox.texts.front();
        QVERIFY2(text.startsWith("Cannot create file \"" + unreachable + "\". "), qPrintable(text));
        QCOMPARE(run.Document(), kNovel);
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
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            shownModally = modal == run.program.NSForm.get();
            if (modal != nullptr)
                modal->close();
        });

        run.Control<QPushButton>("Button1").click();

        QVERIFY(shownModally);
        QVERIFY(!run.program.NSForm->isVisible());
        QVERIFY(run.errorBox.texts.isEmpty());
    }

    // ---- layout ----------------------------------------------------------------------------

    void controlsStandWhereDesigned_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("visible");
        QTest::newRow("BTname") << "BTname" << "TMForm" << QRect(8, 288, 75, 25) << "Обработать" << true;
        QTest::newRow("Button1") << "Button1" << "TMForm" << QRect(8, 359, 75, 25) << "Имена" << false;
        QTest::newRow("GroupBox1") << "GroupBox1" << "TMForm" << QRect(8, 39, 185, 67) << "Голос автора" << true;
        QTest::newRow("ComboBox1") << "ComboBox1" << "GroupBox1" << QRect(3, 16, 179, 21) << "Anna" << true;
        QTest::newRow("GroupBox2") << "GroupBox2" << "TMForm" << QRect(254, 39, 202, 67) << "Речь" << true;
        QTest::newRow("ComboBox2") << "ComboBox2" << "GroupBox2" << QRect(3, 16, 196, 21) << "Anna" << true;
        QTest::newRow("Memo1") << "Memo1" << "TMForm" << QRect(7, 112, 449, 170) << "" << true;
        QTest::newRow("Button2") << "Button2" << "TMForm" << QRect(381, 288, 75, 25) << "Сохранить" << true;
        QTest::newRow("Button3") << "Button3" << "TMForm" << QRect(8, 8, 97, 25) << "Открыть файл" << true;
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
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            QCOMPARE(button->text(), text);
            // No button is a default button, and no caption carries an accelerator.
            QVERIFY(!button->isDefault() && !button->autoDefault());
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            QCOMPARE(group->title(), text);
        } else if (auto* list = qobject_cast<QComboBox*>(widget)) {
            QCOMPARE(list->currentText(), text);
            QVERIFY(list->isEditable());
            QCOMPARE(list->insertPolicy(), QComboBox::NoInsert);
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) {
            QCOMPARE(memo->toPlainText(), text);
            QVERIFY(!memo->isReadOnly());
            QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
            QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
            QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        } else {
            QFAIL("unexpected kind of control");
        }
        QVERIFY(!text.contains('&'));
    }

    void windowHasItsDesignedSizePositionAndFont()
    {
        ProgramRun run;
        run.Start();
        const TMForm& window = *run.program.MForm;

        QCOMPARE(window.size(), QSize(464, 327));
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
        QHelpEvent hover(QEvent::ToolTip, centre, button.mapToGlobal(centre));
        QApplication::sendEvent(&button, &hover);

        QTRY_COMPARE(QToolTip::text(), QStringLiteral("Править список имён"));
        QToolTip::hideText();
    }

    void namesButtonStaysHiddenBelowTheWindow()
    {
        ProgramRun run;
        run.Start();
        QPushButton& names = run.Control<QPushButton>("Button1");

        QVERIFY(names.isHidden());
        QVERIFY(names.geometry().top() >= run.program.MForm->height());
    }

    void tabKeyVisitsTheControlsInDesignedOrder()
    {
        ProgramRun run;
        run.Start();
        QApplication::setActiveWindow(run.program.MForm.get());
        if (!QTest::qWaitForWindowActive(run.program.MForm.get()))
            QSKIP("The window system gives the window no keyboard focus (no window manager).");
        run.Control<QPushButton>("BTname").setFocus();

        QStringList visited{FocusedControl()};
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << FocusedControl();
        }

        QCOMPARE(visited, (QStringList{"BTname", "ComboBox1", "ComboBox2", "Memo1", "Button2",
                                       "Button3", "BTname"}));
    }

    // Runs the event loop as main() does, so it comes last: closing the main window, with the
    // hidden name window still there and nothing saved, ends the loop without a question.
    void closingTheMainWindowEndsTheProgramWithoutAQuestion()
    {
        ProgramRun run;
        run.dialogs.answers.push_back(run.NovelFile("novel.txt"));
        run.Start();
        run.Click("BTname");

        QTimer::singleShot(0, run.program.MForm.get(), &QWidget::close);
        // Fails the test instead of hanging it when the loop does not end.
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, qApp, [] { QApplication::exit(1); });
        guard.start(10000);
        QCOMPARE(QApplication::exec(), 0);

        QCOMPARE(run.dialogs.requests.size(), 1u);
        QVERIFY(run.errorBox.texts.isEmpty());
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
