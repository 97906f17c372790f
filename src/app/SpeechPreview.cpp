/*
 * Plays a list of voice stretches. When every voice is one eSpeak has, they are rendered here by
 * an EspeakEngine on a one-thread pool; otherwise they go to the VoicePreviewRunner service. A
 * rendering posts Begin, each block of samples and End back to the GUI thread in that order, and
 * each step is dropped unless its Rendering is still rendering_. Finished and Failed come from the
 * output's events or are forwarded from the service.
 */
#include "app/SpeechPreview.h"

#include "app/WindowMessages.h"
#include "audio/EspeakEngine.h"
#include "audio/SoundError.h"
#include "audio/StretchSound.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace sermora {

const QString SpeechPreview::kNoDevice = QStringLiteral("Нет устройства вывода звука: прослушивание недоступно");

SpeechPreview::SpeechPreview(SoundOutput& output, QObject* parent) : QObject(parent), output_(output)
{
    threads_.setMaxThreadCount(1);
    connect(&service_, &VoicePreviewRunner::Finished, this, &SpeechPreview::Finished);
    connect(&service_, &VoicePreviewRunner::Failed, this, &SpeechPreview::Failed);
}

SpeechPreview::~SpeechPreview()
{
    Stop();
    threads_.waitForDone();
}

void SpeechPreview::Speak(const QString& text, const QString& voice, const VoiceModules& modules,
                          const Prosody& prosody)
{
    const std::string name = voice.toStdString();
    // A single stretch, with its voice mapped to `prosody`.
    Speak({{name, text.toStdString()}}, modules, PreviewVoicing{{{name, prosody}}, {}});
}

void SpeechPreview::Speak(std::vector<VoiceStretch> stretches, VoiceModules modules, PreviewVoicing voicing)
{
    // Any reading, of either kind, is stopped before the next one begins.
    Stop();
    // A service whose sound output fails stops answering: with no device it is not asked.
    if (!output_.HasDevice()) {
        emit Failed(kNoDevice);
        return;
    }
    // Told as a reading's end is, once the caller is back in the event loop.
    if (stretches.empty()) {
        QMetaObject::invokeMethod(this, &SpeechPreview::Finished, Qt::QueuedConnection);
        return;
    }
    // One voice that eSpeak lacks, or one empty name, sends the whole list to the service.
    const bool rendered = std::ranges::all_of(
        stretches, [](const VoiceStretch& stretch) { return !stretch.voice.empty() && EspeakHasVoice(stretch.voice); });
    if (rendered)
        Render(std::move(stretches), std::move(voicing));
    else
        service_.Speak(std::move(stretches), std::move(modules));
}

void SpeechPreview::Stop()
{
    if (rendering_) {
        // The worker sees the flag through its own shared copy. Once rendering_ is reset, every
        // step still queued fails the comparison and is dropped.
        rendering_->cancelled = true;
        rendering_.reset();
        output_.Stop();
    }
    service_.Stop();
}

void SpeechPreview::Render(std::vector<VoiceStretch> stretches, PreviewVoicing voicing)
{
    // A new Rendering for each reading is what tells its posts apart from those of a stopped one.
    const auto rendering = std::make_shared<Rendering>();
    rendering_ = rendering;
    // Each step is posted back to the GUI thread, where a reading stopped meanwhile drops it.
    const auto post = [this, rendering](auto step) {
        QMetaObject::invokeMethod(this, [this, rendering, step = std::move(step)]() mutable {
            if (rendering == rendering_)
                step();
        }, Qt::QueuedConnection);
    };
    // With one thread in the pool, a new render waits until the previous worker has seen its
    // cancel flag and returned.
    threads_.start([this, rendering, post, stretches = std::move(stretches), voicing = std::move(voicing)] {
        try {
            EspeakEngine engine;
            // Posted first: queued calls to one receiver run in order, so Begin comes before any
            // samples.
            post([this, rate = engine.SampleRate()] {
                output_.Begin(rate, {[this] {
                                         rendering_.reset();
                                         emit Finished();
                                     },
                                     [this](const QString& message) {
                                         rendering_.reset();
                                         emit Failed(message);
                                     }});
            });
            // The samples are copied, because the span is only valid during the call.
            const SampleSink sink = [&](std::span<const std::int16_t> samples) {
                post([this, rendering, block = std::vector<std::int16_t>(samples.begin(), samples.end())] {
                    output_.Play(block);
                    // SoundStarted comes once for each reading, on its first block.
                    if (!std::exchange(rendering->sounded, true))
                        emit SoundStarted();
                });
            };
            for (const VoiceStretch& stretch : stretches)
                RenderStretchSound(stretch.text, stretch.voice, voicing.Of(stretch.voice), voicing.pauses, engine,
                                   sink, rendering->cancelled);
            // Reached only when every stretch has rendered.
            post([this] { output_.End(); });
        } catch (const ESoundCancelled&) {
        } catch (...) {
            post([this, message = WindowFailureText(std::current_exception())] {
                // The output has already begun, so it is stopped before the failure is told.
                output_.Stop();
                rendering_.reset();
                emit Failed(message);
            });
        }
    });
}

} // namespace sermora
