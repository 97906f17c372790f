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

    // Reads the selection of `textBox`, or else its first dialogue lines, switching voices as its
    // tags do; text before any tag in the voice selected in `voices`, whose entries tell each
    // voice's module. A reading still going on is cancelled first. Returns at once.
    void Start(const QPlainTextEdit& textBox, const QComboBox& voices);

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

} // namespace sermora
