#include "speakable/VoiceProsody.h"

#include <string_view>

namespace sermora {

std::string ProsodyOpening(const Prosody& prosody)
{
    if (prosody == Prosody{})
        return {};
    std::string opening = "<prosody";
    if (prosody.rate != 100)
        opening += " rate=\"" + std::to_string(prosody.rate) + "%\"";
    // SSML 1.1 gives a pitch in percent only as a change; espeak-ng reads it as such too.
    if (prosody.pitch != 100)
        opening += " pitch=\"" + std::string(prosody.pitch > 100 ? "+" : "") + std::to_string(prosody.pitch - 100) + "%\"";
    return opening + ">";
}

std::string_view ProsodyClosing(const Prosody& prosody)
{
    return prosody == Prosody{} ? std::string_view() : std::string_view("</prosody>");
}

} // namespace sermora
