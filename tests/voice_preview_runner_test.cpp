// "Прослушать" and "Остановить" as the window runs them for other modules' voices: the runner reads
// the text box's passage to speech-dispatcher played from a script on a private socket, off the GUI thread, with
// the voice lists filled from the same service.

#include "ScopedEnv.h"
#include "ScriptedSsipService.h"

#include "app/ComboBoxVoiceList.h"
#include "app/VoicePreviewRunner.h"
#include "dialogue/VoiceTags.h"
#include "voices/TSpVoice.h"

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>

#include <algorithm>
#include <optional>

namespace sermora::test {

using Lines = std::vector<std::string>;

} // namespace sermora::test

// Registers Lines with Qt's metatype system, so QTest::addColumn and QFETCH can carry it as a data
// column.
Q_DECLARE_METATYPE(sermora::test::Lines)

namespace sermora::test {

// Drives VoicePreviewRunner with a real text box and combo box against a scripted SSIP service. Qt
// Test calls init before each test slot and cleanup after it.
class VoicePreviewRunnerTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void readsThePassageInTheVoicesOfItsTags_data();
    void readsThePassageInTheVoicesOfItsTags();
    void stopCancelsWhatWasRead();
    void aNewReadingCancelsTheOneBefore();
    void reportsAServiceThatCannotBeReached();

private:
    // The lines the preview's connection sent, after its client name.
    Lines PreviewLines() const;

    // These are optional so that init can create a fresh service, address and command for each
    // test, and cleanup can drop them in reverse order.
    std::optional<ScriptedSsipService> service_;
    std::optional<ScopedEnv> address_;
    // SPEECHD_CMD is set to /bin/false, so any command started from it exits at once.
    std::optional<ScopedEnv> command_;
    QPlainTextEdit textBox_;
    // Filled in init with the author list's entries. The runner takes the voice for untagged text
    // from its current item.
    QComboBox voices_;
};

// VoiceTag builds the marker that switches the following text to the named voice.
const std::string kSpeech = VoiceTag("Russian+Alicia");
const std::string kAuthor = VoiceTag("Anna");
// The opening line has no tag, so it reads in the combo box voice, Anna. The speech tag switches
// to Russian+Alicia, and the author tag switches back. The second author tag comes while Anna is
// already reading, so "— спросил он." and "Тишина." share one SPEAK.
const QString kText = QString::fromStdString("Глава первая\n" + kSpeech + "— Ты спишь? " + kAuthor
                                             + "— спросил он." + kAuthor + "\nТишина.");

void VoicePreviewRunnerTest::init()
{
    // espeak-ng offers Russian and Russian+Alicia, and rhvoice offers Anna. Each voice is a
    // tab-separated name, language and variant.
    service_.emplace(SpeakingService({{"espeak-ng", {"Russian\tru\tnone", "Russian+Alicia\tru\tAlicia"}},
                                      {"rhvoice", {"Anna\tru\tnone"}}}));
    // Points clients at the service's private socket until cleanup resets it.
    address_.emplace("SPEECHD_ADDRESS", service_->Address());
    command_.emplace("SPEECHD_CMD", "/bin/false");
    voices_.setEditable(true);
    // Cleared because init runs before every test on the same combo box.
    voices_.clear();
    {
        // The service takes one client at a time: the lists' connection ends before the preview's.
        TSpVoice voice;
        // The predicate answers false for every name.
        const auto renders = [](const std::string&) { return false; };
        ComboBoxVoiceList authorList(voices_, renders);
        QComboBox speech;
        ComboBoxVoiceList speechList(speech, renders);
        // voices_ receives the author list. The speech list goes into a combo box that is thrown
        // away when the block ends.
        FillVoiceLists(voice, authorList, speechList);
    }
    // Anna, an rhvoice voice, becomes the voice for untagged text.
    voices_.setCurrentIndex(voices_.findText("Anna"));
    textBox_.setPlainText(kText);
}

void VoicePreviewRunnerTest::cleanup()
{
    command_.reset();
    address_.reset();
    service_.reset();
}

Lines VoicePreviewRunnerTest::PreviewLines() const
{
    // Keeps the commands after the first CLIENT_NAME line that ends in :sermora:preview, which
    // leaves out the lists' earlier connection. If the preview never named itself, the result is
    // empty.
    const Lines commands = service_->Commands();
    const auto named = std::ranges::find_if(commands, [](const std::string& line) {
        return line.starts_with("SET SELF CLIENT_NAME") && line.ends_with(":sermora:preview\"");
    });
    return named == commands.end() ? Lines{} : Lines(named + 1, commands.end());
}

void VoicePreviewRunnerTest::readsThePassageInTheVoicesOfItsTags_data()
{
    QTest::addColumn<QString>("selectionStart");
    QTest::addColumn<QString>("selectionEnd");
    QTest::addColumn<Lines>("lines");
    // Without a selection the whole passage is expected. Each voice change sends OUTPUT_MODULE and
    // SYNTHESIS_VOICE before SPEAK, and a lone dot closes each SPEAK.
    QTest::newRow("no selection: from the cursor on")
        << QString() << QString()
        << Lines{"SET SELF OUTPUT_MODULE rhvoice", "SET SELF SYNTHESIS_VOICE Anna", "SPEAK", "Глава первая", ".",
                 "SET SELF OUTPUT_MODULE espeak-ng", "SET SELF SYNTHESIS_VOICE Russian+Alicia",
                 "SPEAK", "— Ты спишь? ", ".", "SET SELF OUTPUT_MODULE rhvoice",
                 "SET SELF SYNTHESIS_VOICE Anna", "SPEAK", "— спросил он.", "Тишина.", "."};
    // The selection runs from спишь up to the start of спросил. It opens inside Alicia's stretch,
    // so Alicia is set first, and the author tag inside it switches to Anna for the remaining "—
    // ".
    QTest::newRow("a selection, from the voice before it")
        << QStringLiteral("спишь") << QStringLiteral("спросил")
        << Lines{"SET SELF OUTPUT_MODULE espeak-ng", "SET SELF SYNTHESIS_VOICE Russian+Alicia",
                 "SPEAK", "спишь? ", ".", "SET SELF OUTPUT_MODULE rhvoice",
                 "SET SELF SYNTHESIS_VOICE Anna", "SPEAK", "— ", "."};
}

void VoicePreviewRunnerTest::readsThePassageInTheVoicesOfItsTags()
{
    QFETCH(QString, selectionStart);
    QFETCH(QString, selectionEnd);
    QFETCH(Lines, lines);
    if (!selectionStart.isEmpty()) {
        QTextCursor cursor = textBox_.textCursor();
        // indexOf finds the first occurrence, and each of the two words appears only once in
        // kText.
        cursor.setPosition(static_cast<int>(kText.indexOf(selectionStart)));
        cursor.setPosition(static_cast<int>(kText.indexOf(selectionEnd)), QTextCursor::KeepAnchor);
        textBox_.setTextCursor(cursor);
    }
    VoicePreviewRunner runner;
    // Finished is spied before Start, so the signal from the reading is not missed.
    QSignalSpy finished(&runner, &VoicePreviewRunner::Finished);

    runner.Start(textBox_, voices_);

    // wait runs the event loop until Finished arrives or five seconds pass.
    QVERIFY(finished.wait(5000));
    QCOMPARE(PreviewLines(), lines);
}

void VoicePreviewRunnerTest::stopCancelsWhatWasRead()
{
    VoicePreviewRunner runner;
    QSignalSpy finished(&runner, &VoicePreviewRunner::Finished);
    runner.Start(textBox_, voices_);
    QVERIFY(finished.wait(5000));

    // Stop comes after the reading has finished. QTRY_COMPARE retries until CANCEL self is the
    // last line.
    runner.Stop();

    QTRY_COMPARE(PreviewLines().back(), std::string("CANCEL self"));
    // The three SPEAKs are the passage's three stretches, and Stop sends none again.
    QCOMPARE(std::ranges::count(PreviewLines(), "SPEAK"), 3);
}

void VoicePreviewRunnerTest::aNewReadingCancelsTheOneBefore()
{
    VoicePreviewRunner runner;
    QSignalSpy finished(&runner, &VoicePreviewRunner::Finished);
    runner.Start(textBox_, voices_);
    QVERIFY(finished.wait(5000));

    // Starting again after the first reading has finished.
    runner.Start(textBox_, voices_);

    // Each reading emits Finished, so two are expected in all.
    QTRY_COMPARE(finished.count(), 2);
    const Lines commands = service_->Commands();
    const auto cancel = std::ranges::find(commands, "CANCEL self");
    QVERIFY(cancel != commands.end());
    // The first reading's connection cancels, then the second names itself and reads.
    QCOMPARE(std::count(commands.begin(), cancel, "SPEAK"), 3);
    QCOMPARE(std::count(cancel, commands.end(), "SPEAK"), 3);
}

void VoicePreviewRunnerTest::reportsAServiceThatCannotBeReached()
{
    // Overrides init's address for this test only, with a path where nothing listens.
    const ScopedEnv nowhere("SPEECHD_ADDRESS", "unix_socket:/nonexistent/speechd.sock");
    VoicePreviewRunner runner;
    QSignalSpy failed(&runner, &VoicePreviewRunner::Failed);
    QSignalSpy finished(&runner, &VoicePreviewRunner::Finished);

    runner.Start(textBox_, voices_);

    // Failed carries the window's message as its first argument.
    QVERIFY(failed.wait(5000));
    // In the window's words, the address after the service's name.
    QCOMPARE(failed.at(0).at(0).toString(),
             QStringLiteral("Не удалось подключиться к speech-dispatcher (адрес unix_socket:/nonexistent/speechd.sock): "
                            "нет такого файла или папки."));
    // A reading that fails to connect emits no Finished.
    QCOMPARE(finished.count(), 0);
}

} // namespace sermora::test

QTEST_MAIN(sermora::test::VoicePreviewRunnerTest)
#include "voice_preview_runner_test.moc"
