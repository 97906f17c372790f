#pragma once

#include "app/PreviewVoicing.h"
#include "app/SoundOutput.h"
#include "app/VoicePreviewRunner.h"
#include "voices/VoicePreview.h"
#include "voices/VoiceStretches.h"

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <vector>

namespace sermora {

// The preview of the windows: speaks text in the voices the lists name. espeak-ng's voices are
// rendered as the audiobook renders them and played on the sound device, on a thread of their
// own, at the rates, pitches and pauses the sound is saved with; a passage in another module's
// voice goes to speech-dispatcher. With no sound device nothing
// is sent anywhere: Failed tells so. A new reading stops the one before.
class SpeechPreview : public QObject {
    Q_OBJECT

public:
    // The text the window shows when there is no device to play on.
    static const QString kNoDevice;

    explicit SpeechPreview(SoundOutput& output, QObject* parent = nullptr);
    // Stops the reading and waits for its rendering to end.
    ~SpeechPreview() override;

    // Speaks `text` (its lines separated by '\n') in `voice`, as the voice lists name it, at
    // `prosody`; `modules` tells the module of a voice that espeak-ng cannot render. Returns at
    // once.
    void Speak(const QString& text, const QString& voice, const VoiceModules& modules, const Prosody& prosody = {});
    // Speaks each stretch in its voice, one after the other, as `voicing` says them.
    void Speak(std::vector<VoiceStretch> stretches, VoiceModules modules, PreviewVoicing voicing = {});
    // Stops the reading. Returns at once.
    void Stop();

signals:
    // The first samples of the reading went to the sound device.
    void SoundStarted();
    // The reading has been played out, or handed to speech-dispatcher.
    void Finished();
    // The reading failed: the message for the error box.
    void Failed(const QString& message);

private:
    struct Rendering {
        std::atomic<bool> cancelled = false;
        bool sounded = false; // touched on the GUI thread only
    };

    void Render(std::vector<VoiceStretch> stretches, PreviewVoicing voicing);

    SoundOutput& output_;
    VoicePreviewRunner service_;
    std::shared_ptr<Rendering> rendering_; // the reading of espeak-ng's voices under way, if any
    QThreadPool threads_;
};

} // namespace sermora
