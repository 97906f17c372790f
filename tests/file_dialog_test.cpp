// Qt's file dialog as the main window sets it up: titles, the file types, the default suffix,
// no question before replacing a file, no check that a file exists, the name offered again, and
// Qt's own texts in Russian.

#include "Screenshot.h"
#include "app/FileDialog.h"
#include "app/SaveFileType.h"
#include "app/QtCatalog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

using namespace sermora;

// Lets FileDialog::Purpose be a QTest data column, which addColumn and QFETCH need.
Q_DECLARE_METATYPE(sermora::FileDialog::Purpose)

namespace {

// Qt marks a keyboard accelerator with '&' in button and label texts; removing it lets them
// compare with plain words.
QString WithoutAccelerator(QString text)
{
    return text.remove('&');
}

// What the dialog showed while it was open, and how it took the answer.
struct SeenDialog {
    // Stays false unless Look ran, which happens only if a QFileDialog was the active modal
    // widget.
    bool seen = false;
    QString title;
    QStringList filters;
    QString shownFilter;
    QString suffix;
    // These defaults are the opposite of what the tests expect, so a field Look never filled makes
    // its check fail.
    QFileDialog::FileMode fileMode = QFileDialog::ExistingFile;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    bool native = true;
    bool confirmsOverwrite = true;
    QString folder;
    QString offeredName;
    QString acceptText;
    QString cancelText;
    QString nameLabel;
    // Set by AnswerTheDialog: a message box was up after Return, or the dialog was still open
    // after it.
    bool questionAsked = false;
    bool refused = false;
};

// Finds the dialog's parts by the object names of Qt's own widgets, so it reads a dialog set up
// with DontUseNativeDialog.
SeenDialog Look(QFileDialog& dialog)
{
    SeenDialog seen;
    seen.seen = true;
    seen.title = dialog.windowTitle();
    seen.filters = dialog.nameFilters();
    seen.shownFilter = dialog.findChild<QComboBox*>("fileTypeCombo")->currentText();
    seen.suffix = dialog.defaultSuffix();
    seen.fileMode = dialog.fileMode();
    seen.acceptMode = dialog.acceptMode();
    seen.native = !dialog.testOption(QFileDialog::DontUseNativeDialog);
    seen.confirmsOverwrite = !dialog.testOption(QFileDialog::DontConfirmOverwrite);
    seen.folder = dialog.directory().absolutePath();
    seen.offeredName = dialog.findChild<QLineEdit*>("fileNameEdit")->text();
    auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
    // The accept button is Save in save mode and Open otherwise, so its text is read from the one
    // the mode shows.
    const auto accept = dialog.acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save
                                                                        : QDialogButtonBox::Open;
    seen.acceptText = WithoutAccelerator(buttons->button(accept)->text());
    seen.cancelText = WithoutAccelerator(buttons->button(QDialogButtonBox::Cancel)->text());
    seen.nameLabel = WithoutAccelerator(dialog.findChild<QLabel*>("fileNameLabel")->text());
    return seen;
}

// Once the dialog is open: looks at it, then picks `fileType` in its list of types as a user
// does (when it is given), types `typed` into its name field and presses Return, or cancels it
// when there is nothing to type. A question, which no answer should raise, is noted and declined.
std::shared_ptr<SeenDialog> AnswerTheDialog(std::optional<QString> typed, const QString& screenshot = {},
                                            const QString& fileType = {})
{
    // Shared with the timer's lambda, which fills it after this function has returned, while
    // Execute blocks.
    auto seen = std::make_shared<SeenDialog>();
    // A zero timer fires once an event loop runs, here the dialog's own modal loop, so the answer
    // must be queued before Execute is called.
    QTimer::singleShot(0, [seen, typed, screenshot, fileType] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // With no file dialog up, the result stays unseen and the test's check of seen fails.
        if (dialog == nullptr)
            return;
        *seen = Look(*dialog);
        if (!screenshot.isEmpty())
            testing::SaveScreenshot(*dialog, screenshot);
        // Nothing to type means a cancel, after which Execute returns false.
        if (!typed) {
            dialog->reject();
            return;
        }
        // Queued before Return is pressed: if accepting opens a question, that question's modal
        // loop runs this and declines it; otherwise it runs later and finds none.
        QTimer::singleShot(0, [seen] {
            if (auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                seen->questionAsked = true;
                question->reject();
            }
        });
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        name->setText(*typed);
        // setCurrentIndex does not emit the signals a user's choice does, and the dialog follows
        // those, so both are emitted by hand. indexOf gives -1 for a type not in the list.
        if (!fileType.isEmpty()) {
            auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
            types->setCurrentIndex(dialog->nameFilters().indexOf(fileType));
            emit types->activated(types->currentIndex());
            emit types->textActivated(types->currentText());
        }
        QTest::keyClick(name, Qt::Key_Return);
        // A dialog that refused the name is still shown; noting that and rejecting it lets Execute
        // return.
        if (dialog->isVisible()) {
            seen->refused = true;
            dialog->reject();
        }
    });
    return seen;
}

} // namespace

class FileDialogTest : public QObject {
    Q_OBJECT

private slots:
    // Installs Qt's Russian catalogue, which the expected button and label texts below come from.
    void initTestCase() { QVERIFY(InstallQtRussianCatalog(*qApp)); }

    void dialogsAreSetUpTheSameForOpenAndSave_data()
    {
        QTest::addColumn<FileDialog::Purpose>("purpose");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shownTitle");
        QTest::addColumn<QString>("acceptText");
        QTest::addColumn<QStringList>("fileTypes");
        QTest::addColumn<QString>("shownFileType");
        // An empty save title shows Qt's own. The type box shows a filter's text without its
        // pattern, so "txt (*.txt)" appears as "txt".
        QTest::newRow("open") << FileDialog::Purpose::Open << "Выбирете файл для обработки"
                              << "Выбирете файл для обработки" << "Открыть" << QStringList{"txt (*.txt)"} << "txt";
        QTest::newRow("save: Qt's own title") << FileDialog::Purpose::Save << ""
                                              << "Сохранить как" << "Сохранить" << SaveFileTypes()
                                              << "Текст с тегами SAPI";
    }

    void dialogsAreSetUpTheSameForOpenAndSave()
    {
        QFETCH(FileDialog::Purpose, purpose);
        QFETCH(QString, title);
        QFETCH(QString, shownTitle);
        QFETCH(QString, acceptText);
        QFETCH(QStringList, fileTypes);
        QFETCH(QString, shownFileType);
        QtFileDialogs dialogs;
        FileDialog dialog(dialogs, purpose, title, fileTypes);
        const auto seen = AnswerTheDialog(std::nullopt, QStringLiteral("file-dialog-")
                                                            + QTest::currentDataTag());

        // Execute blocks until the queued answer cancels, so it returns false.
        QVERIFY(!dialog.Execute(nullptr));

        QVERIFY(seen->seen);
        QCOMPARE(seen->title, shownTitle);
        QCOMPARE(seen->acceptMode, purpose == FileDialog::Purpose::Save ? QFileDialog::AcceptSave
                                                                        : QFileDialog::AcceptOpen);
        QCOMPARE(seen->filters, fileTypes);
        QCOMPARE(seen->shownFilter, shownFileType);
        QCOMPARE(seen->suffix, QStringLiteral("txt"));
        QCOMPARE(seen->fileMode, QFileDialog::AnyFile);
        QVERIFY(!seen->native);
        QVERIFY(!seen->confirmsOverwrite);
        // With no earlier name, the dialog opens in the home folder.
        QCOMPARE(seen->folder, QDir::homePath());
        QCOMPARE(seen->offeredName, QString());
        QCOMPARE(seen->acceptText, acceptText);
        QCOMPARE(seen->cancelText, QStringLiteral("Отмена"));
        QCOMPARE(seen->nameLabel, QStringLiteral("Имя файла:"));
        QCOMPARE(dialog.FileName(), QString());
    }

    void typedNamesAreTakenWithoutQuestions_data()
    {
        QTest::addColumn<FileDialog::Purpose>("purpose");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("fileType");
        // The default suffix txt goes on a name without one, and a name with another suffix keeps
        // it. Picking the SSML type puts ssml on the name even over a typed txt.
        QTest::newRow("open: no suffix gets txt") << FileDialog::Purpose::Open << "book" << false
                                                  << "book.txt" << QString();
        QTest::newRow("open: missing file is taken") << FileDialog::Purpose::Open << "missing.txt"
                                                     << false << "missing.txt" << QString();
        QTest::newRow("open: other suffix kept") << FileDialog::Purpose::Open << "notes.text"
                                                 << false << "notes.text" << QString();
        QTest::newRow("save: no suffix gets txt") << FileDialog::Purpose::Save << "book" << false
                                                  << "book.txt" << QString();
        QTest::newRow("save: existing file replaced") << FileDialog::Purpose::Save << "book.txt"
                                                      << true << "book.txt" << QString();
        QTest::newRow("save: SSML picked, no suffix gets ssml")
            << FileDialog::Purpose::Save << "book" << false << "book.ssml" << kSsmlFileType;
        QTest::newRow("save: SSML picked, suffix follows")
            << FileDialog::Purpose::Save << "book.txt" << false << "book.ssml" << kSsmlFileType;
    }

    void typedNamesAreTakenWithoutQuestions()
    {
        QFETCH(FileDialog::Purpose, purpose);
        QFETCH(QString, typed);
        QFETCH(bool, exists);
        QFETCH(QString, chosen);
        QFETCH(QString, fileType);
        QTemporaryDir folder;
        // An empty file of that name, so the save row replaces a file that exists and passes only
        // if no overwrite question came.
        if (exists) {
            QFile file(folder.filePath(typed));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QtFileDialogs dialogs;
        FileDialog dialog(dialogs, purpose, QString(),
                          purpose == FileDialog::Purpose::Save ? SaveFileTypes() : QStringList{"txt (*.txt)"});
        // The typed text is a full path, so the name lands in the temporary folder whatever folder
        // the dialog opened in.
        const auto seen = AnswerTheDialog(folder.filePath(typed), {}, fileType);

        QVERIFY(dialog.Execute(nullptr));

        QVERIFY(!seen->questionAsked);
        QVERIFY(!seen->refused);
        QCOMPARE(dialog.FileName(), folder.filePath(chosen));
        // With no type picked, the selected type is the first one given.
        QCOMPARE(dialog.SelectedFileType(), fileType.isEmpty() ? dialog.FileTypes().front() : fileType);
    }

    // The same FileDialog runs twice: the second opening offers the folder and name of the first
    // accepted file, and a non-ASCII name checks that it is kept whole.
    void theLastConfirmedNameIsOfferedAgain()
    {
        QTemporaryDir folder;
        const QString book = folder.filePath(QStringLiteral("книга.txt"));
        QtFileDialogs dialogs;
        FileDialog dialog(dialogs, FileDialog::Purpose::Open, QStringLiteral("Открыть"));
        // Only the typing matters here, so what the dialog showed is not kept.
        AnswerTheDialog(book);
        QVERIFY(dialog.Execute(nullptr));

        const auto offered = AnswerTheDialog(std::nullopt);
        QVERIFY(!dialog.Execute(nullptr));

        QCOMPARE(offered->folder, folder.path());
        QCOMPARE(offered->offeredName, QStringLiteral("книга.txt"));
        // A cancel keeps the name.
        QCOMPARE(dialog.FileName(), book);
    }
};

// QTEST_MAIN creates the QApplication the dialogs need; the moc file is included because the
// Q_OBJECT class is declared in this source.
QTEST_MAIN(FileDialogTest)
#include "file_dialog_test.moc"
