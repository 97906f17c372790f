// Lines handed over by a run reach the text box, all at once, and also when the run fails.

#include "app/TextBoxLines.h"
#include "document/Errors.h"

#include <QPlainTextEdit>
#include <QTest>

using namespace sermora;

class TextBoxLinesTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the text already in the box, the lines sent, and the expected plain text.
    void appendsTheLines_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Cyrillic and em dash") << "" << QStringList{"— Привет.", "Он ушёл."}
                                              << "— Привет.\nОн ушёл.";
        QTest::newRow("empty lines kept, the first too") << "" << QStringList{"", "а", ""}
                                                         << "\nа\n";
        // One empty line leaves the box as empty as no lines at all, while the row above keeps
        // both of its empty lines.
        QTest::newRow("one empty line") << "" << QStringList{""} << "";
        QTest::newRow("no lines") << "" << QStringList{} << "";
        // Text already in the box is kept, with a line break before the new lines.
        QTest::newRow("after text already there") << "старое" << QStringList{"новое"}
                                                  << "старое\nновое";
    }

    void appendsTheLines()
    {
        QFETCH(QString, before);
        QFETCH(QStringList, lines);
        QFETCH(QString, shown);
        QPlainTextEdit textBox;
        textBox.setPlainText(before);

        // The callback sends each line through the receiver as UTF-8, via toStdString, so Cyrillic
        // and the em dash must come back unchanged.
        AppendLinesWhile(textBox, [&](const LineReceiver& receiver) {
            for (const QString& line : lines)
                receiver(line.toStdString());
        });

        QCOMPARE(textBox.toPlainText(), shown);
    }

    void linesBeforeAFailureStillShow()
    {
        QPlainTextEdit textBox;

        // The exception passes out of AppendLinesWhile, yet the two lines received before it must
        // already be in the box.
        QVERIFY_THROWS_EXCEPTION(Exception, AppendLinesWhile(textBox, [](const LineReceiver& receiver) {
            receiver("первая");
            receiver("вторая");
            throw Exception("cut short");
        }));

        QCOMPARE(textBox.toPlainText(), QStringLiteral("первая\nвторая"));
    }

    void theBoxChangesOnlyOnceARunEnds()
    {
        QPlainTextEdit textBox;
        int changes = 0;
        // Counts textChanged signals. With a thousand lines a single signal shows that they are
        // added in one batch when the run ends.
        connect(&textBox, &QPlainTextEdit::textChanged, [&changes] { ++changes; });

        AppendLinesWhile(textBox, [](const LineReceiver& receiver) {
            for (int i = 0; i < 1000; ++i)
                receiver("line");
        });

        QCOMPARE(changes, 1);
        // Exactly 1000 blocks means each line becomes its own block, with no extra empty block at
        // the end.
        QCOMPARE(textBox.blockCount(), 1000);
    }
};

QTEST_MAIN(TextBoxLinesTest)
#include "text_box_lines_test.moc"
