#include "audio/StretchSound.h"

#include "audio/SoundBook.h"
#include "audio/SoundError.h"
#include "audio/SoundWorkers.h"
#include "voices/SpeakableVoices.h"

#include <cstring>
#include <memory>

namespace sermora {

namespace {

DecodedText Utf8Text(std::string_view text)
{
    FileContent content{std::make_unique<char[]>(text.size()), text.size()};
    std::memcpy(content.data.get(), text.data(), text.size());
    return DecodeText(std::move(content), TextEncoding::Utf8);
}

} // namespace

void RenderStretchSound(std::string_view text, std::string_view voice, const Prosody& prosody, const Pauses& pauses,
                        SpeechEngine& engine, const SampleSink& sink, const std::atomic<bool>& cancelled)
{
    // One voice for the author and the speech: the stretch is read in it whatever its dashes say.
    SpeakableOptions speakable = SpeakableOptionsFor(DialogueMode::Exact, OutputFormat::Ssml, std::nullopt,
                                                           voice, voice);
    speakable.prosody.author = speakable.prosody.speech = prosody;
    speakable.spoken.pauses = pauses;
    engine.CheckVoice(speakable.authorVoice);
    DecodedText lines = Utf8Text(text);
    // Rendered as SaveSound renders, in a worker process of its own: the engine's state carries
    // from one rendering to the next, and a fresh copy of it sounds as the book does.
    RenderControl control;
    control.cancelled = [&cancelled] { return cancelled.load(); };
    RenderInWorkers(engine, {SoundJob{SoundDocuments(lines, speakable), std::nullopt, std::nullopt}}, 1, sink, control);
}

} // namespace sermora
