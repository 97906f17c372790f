// The standard error box as the user meets it: caption, stop icon (the warning icon for a
// warning), OK alone, modal to the whole program, the message shown as plain text.

#include "Screenshot.h"
#include "app/ErrorBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QAbstractButton>
#include <QTest>
#include <QTimer>

using namespace sermora;

namespace {

// What the box looked like while it was open.
struct SeenBox {
    bool seen = false;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::WindowModality modality = Qt::NonModal;
    Qt::TextFormat format = Qt::AutoText;
};

// Looks at the box as soon as it is open, then presses its OK button.
void AnswerTheBox(SeenBox& seen, const QString& screenshot = {})
{
    QTimer::singleShot(0, [&seen, screenshot] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        seen = {true, box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                box->windowModality(), box->textFormat()};
        if (!screenshot.isEmpty())
            testing::SaveScreenshot(*box, screenshot);
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
}

} // namespace

class ErrorBoxTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheMessageUnderTheProgramsTitle_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("warning");
        QTest::newRow("file error")
            << "Cannot open file \"/home/reader/книга.txt\". No such file or directory." << false;
        // Brackets as in a voice tag or a file name are shown, not read as markup.
        QTest::newRow("angle brackets") << "Cannot create file \"/tmp/<b>x</b>.txt\". Permission denied." << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("warning of several lines")
            << "line 1: Opening and ending tag mismatch: emphasis line 1 and p\n"
               "line 1: Extra content at the end of the document" << true;
    }

    void showsTheMessageUnderTheProgramsTitle()
    {
        QFETCH(QString, text);
        QFETCH(bool, warning);
        SeenBox seen;
        AnswerTheBox(seen, QStringLiteral("error-box-") + QTest::currentDataTag());

        MessageErrorBox box;
        if (warning)
            box.ShowWarning(text);
        else
            box.Show(text);

        QVERIFY(seen.seen);
        QCOMPARE(seen.caption, QStringLiteral("Обработка диалогов"));
        QCOMPARE(seen.text, text);
        QCOMPARE(seen.icon, warning ? QMessageBox::Warning : QMessageBox::Critical);
        QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(seen.modality, Qt::ApplicationModal);
        QCOMPARE(seen.format, Qt::PlainText);
    }
};

QTEST_MAIN(ErrorBoxTest)
#include "error_box_test.moc"
