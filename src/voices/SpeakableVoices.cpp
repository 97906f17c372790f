#include "voices/SpeakableVoices.h"

#include "voices/EspeakVoices.h"

#include <string>

namespace sermora {

SpeakableOptions SpeakableOptionsFor(DialogueMode mode, OutputFormat format, std::optional<TextEncoding> outputEncoding,
                                     std::string_view authorVoice, std::string_view speechVoice)
{
    const auto written = [format](std::string_view listed) {
        return format == OutputFormat::Ssml ? EngineVoiceName(listed) : std::string(listed);
    };
    SpeakableOptions options;
    options.mode = mode;
    options.format = format;
    options.outputEncoding = outputEncoding;
    options.authorVoice = written(authorVoice);
    options.speechVoice = written(speechVoice);
    return options;
}

} // namespace sermora
