/*
 * Builds a table of voice names and their prosody for a preview run; PreviewVoicingOf fills it
 * once and Of looks each voice up in it.
 */
#include "app/PreviewVoicing.h"

#include <algorithm>

namespace sermora {

Prosody PreviewVoicing::Of(std::string_view voice) const
{
    // Linear search by name where the first match wins, so a name listed twice keeps the earlier
    // role's prosody.
    const auto found = std::ranges::find(prosodies, voice, [](const auto& entry) { return std::string_view(entry.first); });
    return found == prosodies.end() ? Prosody{} : found->second;
}

PreviewVoicing PreviewVoicingOf(const SpeakableOptions& options)
{
    std::vector<std::string> voices{options.authorVoice};
    std::ranges::move(SpeechVoicesOf(options), std::back_inserter(voices));
    const std::vector<Prosody> prosodies = ProsodiesOf(options);
    PreviewVoicing voicing{{}, options.spoken.pauses};
    // Voices and prosodies are paired by position, and the surplus of the longer list is dropped.
    for (std::size_t i = 0; i < voices.size() && i < prosodies.size(); ++i)
        voicing.prosodies.emplace_back(voices[i], prosodies[i]);
    return voicing;
}

} // namespace sermora
