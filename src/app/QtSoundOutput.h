#pragma once

#include "app/SoundOutput.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <memory>

class QAudioSink;
class QIODevice;

namespace sermora {

// The default sound device through Qt Multimedia's QAudioSink, fed as fast as it takes the
// samples; what it cannot take yet waits in a buffer of its own.
class QtSoundOutput final : public QObject, public SoundOutput {
    Q_OBJECT

public:
    explicit QtSoundOutput(QObject* parent = nullptr);
    ~QtSoundOutput() override;

    bool HasDevice() const override;
    void Begin(int sampleRate, Events events) override;
    void Play(std::span<const std::int16_t> samples) override;
    void End() override;
    void Stop() override;

private:
    // Hands the sink what it takes of the buffer; tells when the sound has ended or failed.
    void Feed();
    void Fail(const QString& message);

    std::unique_ptr<QAudioSink> sink_;
    QIODevice* device_ = nullptr;
    QByteArray pending_;
    bool ended_ = false;
    Events events_;
    QTimer feeding_;
};

} // namespace sermora
