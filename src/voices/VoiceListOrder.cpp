/*
 * Sorts voices into three groups by language tag (Russian of Russia, Russian of another region,
 * then all others) with a stable sort, so each group keeps the order it was given in.
 */
#include "voices/VoiceListOrder.h"

#include "voices/VoiceSelection.h"

#include <algorithm>
#include <string_view>

namespace sermora {

namespace {

bool IsRussianOfRussia(std::string_view language)
{
    if (!IsRussianLanguage(language))
        return false;
    // For "ru" the min makes the offset 2, which gives an empty region instead of throwing past
    // the end; for "ru-RU" or "ru_ru" the region is the last two characters.
    const std::string_view region = language.substr(std::min<std::size_t>(3, language.size()));
    return region.empty()
        || (region.size() == 2 && (region[0] == 'R' || region[0] == 'r')
            && (region[1] == 'U' || region[1] == 'u'));
}

int Group(const SynthesisVoice& voice)
{
    if (IsRussianOfRussia(voice.language))
        return 0;
    return IsRussianLanguage(voice.language) ? 1 : 2;
}

} // namespace

std::vector<SynthesisVoice> RussianVoicesFirst(std::vector<SynthesisVoice> voices)
{
    std::ranges::stable_sort(voices, {}, Group);
    return voices;
}

} // namespace sermora
