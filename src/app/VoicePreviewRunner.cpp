#include "app/VoicePreviewRunner.h"

#include "app/ComboBoxVoiceList.h"
#include "document/ErrorMessage.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <exception>
#include <utility>

namespace sermora {

namespace {

// The passage of the box's text, whose selection runs from `from` to `to` (positions in the
// text, as QTextCursor gives them).
std::vector<VoiceStretch> PassageOf(const QString& text, int from, int to, const std::string& openingVoice)
{
    const QByteArray utf8 = text.toUtf8();
    const std::string_view tagged(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    if (from == to)
        return DialoguePassage(tagged, openingVoice);
    const auto bytesBefore = [&](int position) {
        return static_cast<std::size_t>(QStringView(text).left(position).toUtf8().size());
    };
    return SelectedPassage(tagged, bytesBefore(from), bytesBefore(to), openingVoice);
}

// Runs `work` and gives back its failure as the error box shows it; a null text when it
// succeeded. Nothing may leave a thread of the pool.
template <typename Work>
QString FailureOf(Work work)
{
    try {
        work();
        return QString();
    } catch (...) {
        return QString::fromStdString(FailureText(std::current_exception()));
    }
}

} // namespace

VoicePreviewRunner::VoicePreviewRunner(std::chrono::milliseconds timeLimit, QObject* parent)
    : QObject(parent), timeLimit_(timeLimit)
{
    // One thread reads while the other cancels the reading before.
    threads_.setMaxThreadCount(2);
}

VoicePreviewRunner::~VoicePreviewRunner()
{
    Stop();
    threads_.waitForDone();
}

void VoicePreviewRunner::Start(const QPlainTextEdit& textBox, const QComboBox& voices)
{
    const QTextCursor cursor = textBox.textCursor();
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    QString text = textBox.toPlainText();
    std::string openingVoice = voices.itemText(voices.currentIndex()).toStdString();
    VoiceModules modules = VoiceModulesOf(voices);

    Stop();
    const auto preview = std::make_shared<VoicePreview>(timeLimit_);
    current_ = preview;
    threads_.start([this, preview, text = std::move(text), from, to,
                    openingVoice = std::move(openingVoice), modules = std::move(modules)] {
        const QString failure = FailureOf([&] {
            preview->Speak(PassageOf(text, from, to, openingVoice), modules);
        });
        QMetaObject::invokeMethod(this, [this, preview, failure] {
            // A reading that another has replaced is no longer the window's concern.
            if (preview != current_)
                return;
            if (failure.isNull())
                emit Finished();
            else
                emit Failed(failure);
        }, Qt::QueuedConnection);
    });
}

void VoicePreviewRunner::Stop()
{
    if (!current_)
        return;
    threads_.start([this, preview = current_] {
        const QString failure = FailureOf([&] { preview->Cancel(); });
        if (failure.isNull())
            return;
        QMetaObject::invokeMethod(this, [this, preview, failure] {
            if (preview == current_)
                emit Failed(failure);
        }, Qt::QueuedConnection);
    });
}

} // namespace sermora
