/*
 * Plays mono 16-bit samples on the default output through a QAudioSink. Begin opens the sink, Play
 * appends to pending_, and Feed writes what the sink has room for, at once and on a 10 ms timer.
 * End marks the input finished, after which Feed reports the end once the buffer is empty and the
 * sink idle. Stop, also run by Begin and the destructor, drops the sink, buffer and callbacks, so
 * one run at a time is live.
 */
#include "app/QtSoundOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

#include <utility>

namespace sermora {

namespace {

// How often the buffer is handed on: well inside the sink's own buffer of some hundred
// milliseconds, so that it never runs dry while samples wait.
constexpr int kFeedMilliseconds = 10;

// NoError and any other code give an empty string, which Feed reads as no failure.
QString SinkFailure(QAudio::Error error)
{
    switch (error) {
    case QAudio::OpenError: return QStringLiteral("Не удалось открыть устройство вывода звука");
    case QAudio::IOError: return QStringLiteral("Устройство вывода звука перестало принимать звук");
    case QAudio::FatalError: return QStringLiteral("Устройство вывода звука недоступно");
    default: return QString();
    }
}

} // namespace

QtSoundOutput::QtSoundOutput(QObject* parent) : QObject(parent)
{
    feeding_.setInterval(kFeedMilliseconds);
    connect(&feeding_, &QTimer::timeout, this, &QtSoundOutput::Feed);
}

QtSoundOutput::~QtSoundOutput() { Stop(); }

bool QtSoundOutput::HasDevice() const { return !QMediaDevices::defaultAudioOutput().isNull(); }

void QtSoundOutput::Begin(int sampleRate, Events events)
{
    // A run still playing is cut off and its callbacks dropped before the new ones are kept.
    Stop();
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    events_ = std::move(events);
    ended_ = false;
    sink_ = std::make_unique<QAudioSink>(QMediaDevices::defaultAudioOutput(), format);
    device_ = sink_->start();
    if (device_ == nullptr || sink_->error() != QAudio::NoError) {
        // start() returning null with no error code set is still reported, as a failure to open.
        Fail(SinkFailure(sink_->error() == QAudio::NoError ? QAudio::OpenError : sink_->error()));
        return;
    }
    feeding_.start();
}

void QtSoundOutput::Play(std::span<const std::int16_t> samples)
{
    if (!sink_)
        return;
    // The samples go in as raw bytes in native order, matching the Int16 format set in Begin.
    pending_.append(reinterpret_cast<const char*>(samples.data()), static_cast<qsizetype>(samples.size_bytes()));
    Feed();
}

void QtSoundOutput::End()
{
    ended_ = true;
    Feed();
}

void QtSoundOutput::Stop()
{
    feeding_.stop();
    // With the callbacks cleared, nothing is reported for a stopped run.
    events_ = {};
    pending_.clear();
    device_ = nullptr;
    if (sink_) {
        sink_->stop();
        sink_.reset();
    }
}

void QtSoundOutput::Feed()
{
    if (!sink_)
        return;
    if (const QString failure = SinkFailure(sink_->error()); !failure.isEmpty()) {
        Fail(failure);
        return;
    }
    const qsizetype free = sink_->bytesFree();
    if (!pending_.isEmpty() && free > 0) {
        // The device may take less than asked; only what it took leaves the front of the buffer,
        // and the rest waits for the next tick.
        const qint64 written = device_->write(pending_.constData(), std::min(free, pending_.size()));
        if (written > 0)
            pending_.remove(0, written);
    }
    // Played out: the sink has run dry with nothing left to give it.
    if (ended_ && pending_.isEmpty() && sink_->state() == QAudio::IdleState) {
        // Taken out before Stop clears events_ and called last, so the callback may start a new
        // run with Begin.
        const std::function<void()> finished = std::move(events_.finished);
        Stop();
        if (finished)
            finished();
    }
}

void QtSoundOutput::Fail(const QString& message)
{
    const std::function<void(const QString&)> failed = std::move(events_.failed);
    Stop();
    if (failed)
        failed(message);
}

} // namespace sermora
