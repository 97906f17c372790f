#pragma once

#include "voices/VoicePreview.h"

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <chrono>
#include <memory>

class QComboBox;
class QPlainTextEdit;

namespace sermora {

// "Прослушать" and "Остановить" of the voices menu: reads the passage of the text box aloud
// through speech-dispatcher on threads of its own, so that neither a slow service nor a cold
// start of it holds the window.
class VoicePreviewRunner : public QObject {
    Q_OBJECT

public:
    explicit VoicePreviewRunner(std::chrono::milliseconds timeLimit = VoicePreview::kTimeLimit,
                                QObject* parent = nullptr);
    // Cancels the reading and waits for its threads, no longer than the time limit.
    ~VoicePreviewRunner() override;

    // Reads TextBoxPassage of `textBox` and `voices`, whose entries tell each voice's module.
    void Start(const QPlainTextEdit& textBox, const QComboBox& voices);

    // Reads the stretches, each in its voice of the module `modules` gives it. A reading still
    // going on is cancelled first. Returns at once.
    void Speak(std::vector<VoiceStretch> stretches, VoiceModules modules);

    // Cancels the reading. Returns at once.
    void Stop();

signals:
    // The last reading started has been handed to the service, which goes on speaking it, or
    // was cancelled.
    void Finished();
    // The last reading started failed: the message for the error box.
    void Failed(const QString& message);

private:
    std::chrono::milliseconds timeLimit_;
    std::shared_ptr<VoicePreview> current_;
    QThreadPool threads_;
};

// What the preview reads of a text box with SAPI voice tags: its selection, or with none the text
// from the cursor on (from the start with the cursor at the end), up to kSelectionCharacters, switching voices as the tags do; text before
// any tag in the voice selected in `voices`.
std::vector<VoiceStretch> TextBoxPassage(const QPlainTextEdit& textBox, const QComboBox& voices);

} // namespace sermora
