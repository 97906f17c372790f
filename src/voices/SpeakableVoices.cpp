/*
 * Turns a run's choices into its options, each voice named as the voice lists name it and
 * rewritten as the format writes it: through the installed espeak-ng's names for SSML, unchanged
 * otherwise. AddSpeakerVoices reads the format already stored in the options, so that format has
 * to be set first.
 */
#include "voices/SpeakableVoices.h"

#include "voices/EspeakVoices.h"

#include <string>

namespace sermora {

namespace {

// A voice as the format writes it.
std::string Written(OutputFormat format, std::string_view listed)
{
    return format == OutputFormat::Ssml ? EngineVoiceName(listed) : std::string(listed);
}

} // namespace

SpeakableOptions SpeakableOptionsFor(DialogueMode mode, OutputFormat format, std::optional<TextEncoding> outputEncoding,
                                     std::string_view authorVoice, std::string_view speechVoice)
{
    SpeakableOptions options;
    options.mode = mode;
    options.format = format;
    options.outputEncoding = outputEncoding;
    options.authorVoice = Written(format, authorVoice);
    options.speechVoice = Written(format, speechVoice);
    return options;
}

void AddSpeakerVoices(SpeakableOptions& options, std::string_view maleVoice, std::string_view femaleVoice,
                      std::vector<CharacterVoice> characterVoices)
{
    // An empty name means the speaker was given no voice, and it stays empty in every format.
    const auto written = [&](std::string_view listed) { return listed.empty() ? std::string() : Written(options.format, listed); };
    options.maleVoice = written(maleVoice);
    options.femaleVoice = written(femaleVoice);
    // Each character's voice is rewritten in place before the whole list moves into the options.
    for (CharacterVoice& character : characterVoices)
        character.voice = written(character.voice);
    options.characterVoices = std::move(characterVoices);
}

} // namespace sermora
