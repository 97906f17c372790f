#include "app/VoicePreviewRunner.h"

#include "app/ComboBoxVoiceList.h"
#include "app/WindowMessages.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <exception>
#include <utility>

namespace sermora {

namespace {

// Runs `work` and gives back its failure as the error box shows it; a null text when it
// succeeded. Nothing may leave a thread of the pool.
template <typename Work>
QString FailureOf(Work work)
{
    try {
        work();
        return QString();
    } catch (...) {
        return WindowFailureText(std::current_exception());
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

std::vector<VoiceStretch> TextBoxPassage(const QPlainTextEdit& textBox, const QComboBox& voices)
{
    const QTextCursor cursor = textBox.textCursor();
    const QString text = textBox.toPlainText();
    // With the cursor at the end, as a processing leaves it, the text is read from its start.
    const int end = static_cast<int>(text.size());
    const int from = cursor.hasSelection() || cursor.position() < end ? cursor.selectionStart() : 0;
    const int to = cursor.hasSelection() ? cursor.selectionEnd() : end;
    const QByteArray utf8 = text.toUtf8();
    const std::string_view tagged(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    const auto bytesBefore = [&](int position) {
        return static_cast<std::size_t>(QStringView(text).left(position).toUtf8().size());
    };
    return SelectedPassage(tagged, bytesBefore(from), bytesBefore(to),
                           voices.itemText(voices.currentIndex()).toStdString());
}

void VoicePreviewRunner::Start(const QPlainTextEdit& textBox, const QComboBox& voices)
{
    Speak(TextBoxPassage(textBox, voices), VoiceModulesOf(voices));
}

void VoicePreviewRunner::Speak(std::vector<VoiceStretch> stretches, VoiceModules modules)
{
    Stop();
    const auto preview = std::make_shared<VoicePreview>(timeLimit_);
    current_ = preview;
    threads_.start([this, preview, stretches = std::move(stretches), modules = std::move(modules)] {
        const QString failure = FailureOf([&] { preview->Speak(stretches, modules); });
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
