// The preview's sound played on a real sound device: a PulseAudio server of the test's own with a
// null sink, started before Qt looks for devices; skipped where pulseaudio cannot start.

#include "app/QtSoundOutput.h"
#include "app/SpeechPreview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <optional>
#include <vector>

namespace sermora::test {

class SoundOutputTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void playsSamplesToTheEnd();
    void previewSpeaksOnTheDevice();

private:
    QTemporaryDir runtime_;
    QProcess server_;
    bool started_ = false;
};

void SoundOutputTest::initTestCase()
{
    const QString socket = runtime_.filePath(QStringLiteral("native"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), runtime_.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    server_.setProcessEnvironment(environment);
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server_.start(QStringLiteral("pulseaudio"),
                  {QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"), QStringLiteral("-n"),
                   QStringLiteral("--use-pid-file=no"), QStringLiteral("--disable-shm=yes"),
                   QStringLiteral("--load=module-null-sink sink_name=sermora_test"),
                   QStringLiteral("--load=module-native-protocol-unix socket=%1 auth-anonymous=1").arg(socket)});
    if (!server_.waitForStarted(5000))
        QSKIP("pulseaudio cannot start here");
    // The server is ready once its socket is there, or gone when it could not start.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket) || server_.state() == QProcess::NotRunning, 10000);
    if (server_.state() == QProcess::NotRunning)
        QSKIP("pulseaudio ended at its start");
    started_ = true;
    qputenv("PULSE_SERVER", QByteArray("unix:") + QFile::encodeName(socket));
}

void SoundOutputTest::cleanupTestCase()
{
    if (server_.state() != QProcess::NotRunning) {
        server_.terminate();
        server_.waitForFinished(5000);
    }
}

// Half a second of a tone goes to the null sink, which takes it in real time, to its end.
void SoundOutputTest::playsSamplesToTheEnd()
{
    QtSoundOutput output;
    QVERIFY(output.HasDevice());
    bool finished = false;
    QString failure;
    constexpr int kRate = 22050;
    std::vector<std::int16_t> tone(kRate / 2);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 440 * static_cast<double>(i) / kRate));

    QElapsedTimer clock;
    clock.start();
    output.Begin(kRate, {[&] { finished = true; }, [&](const QString& message) { failure = message; }});
    output.Play(std::span(tone).first(tone.size() / 2));
    output.Play(std::span(tone).subspan(tone.size() / 2));
    output.End();

    QTRY_VERIFY_WITH_TIMEOUT(finished || !failure.isEmpty(), 10000);
    QCOMPARE(failure, QString());
    // Played, not dropped: the sink took it as fast as it sounds.
    QVERIFY2(clock.elapsed() >= 400, qPrintable(QString::number(clock.elapsed())));
}

// The time from the preview's start to its first sound, for the record.
void SoundOutputTest::previewSpeaksOnTheDevice()
{
    QtSoundOutput output;
    SpeechPreview preview(output);
    QSignalSpy started(&preview, &SpeechPreview::SoundStarted);
    QSignalSpy finished(&preview, &SpeechPreview::Finished);
    QSignalSpy failed(&preview, &SpeechPreview::Failed);
    QElapsedTimer clock;
    qint64 firstSound = -1;
    connect(&preview, &SpeechPreview::SoundStarted, [&] { firstSound = clock.elapsed(); });

    clock.start();
    preview.Speak(QStringLiteral("— Привет, — сказал он."), QStringLiteral("Russian"), {});

    QVERIFY(finished.wait(30000));
    qInfo("preview on a PulseAudio null sink: first sound %lld ms after the start, played out after %lld ms",
          firstSound, clock.elapsed());
    QCOMPARE(failed.count(), 0);
    QCOMPARE(started.count(), 1);
}

} // namespace sermora::test

QTEST_MAIN(sermora::test::SoundOutputTest)
#include "sound_output_test.moc"
