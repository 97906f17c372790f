/*
 * Picks which of one module's voices the catalogue lists: every Russian voice, then one voice for
 * each other language. That voice is the base one where the language has one, otherwise its first.
 * The result is ordered by RussianVoicesFirst.
 */
#include "voices/VoiceSelection.h"

#include "voices/VoiceListOrder.h"

#include <set>
#include <string>
#include <utility>

namespace sermora {

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsBaseVoice(const SynthesisVoice& voice) { return voice.variant == "none"; }

} // namespace

bool IsRussianLanguage(std::string_view language)
{
    if (language.size() < 2 || LowerAscii(language[0]) != 'r' || LowerAscii(language[1]) != 'u')
        return false;
    // Only "ru" alone or followed by '-' or '_' counts, so "rus" or "rue" are not taken as
    // Russian.
    return language.size() == 2 || language[2] == '-' || language[2] == '_';
}

std::vector<SynthesisVoice> CatalogueVoices(const std::vector<SynthesisVoice>& moduleVoices)
{
    std::vector<SynthesisVoice> listed;
    for (const SynthesisVoice& voice : moduleVoices)
        if (IsRussianLanguage(voice.language))
            listed.push_back(voice);

    std::set<std::string> languagesWithBaseVoice;
    for (const SynthesisVoice& voice : moduleVoices)
        if (IsBaseVoice(voice))
            languagesWithBaseVoice.insert(voice.language);

    std::set<std::string> representedLanguages;
    for (const SynthesisVoice& voice : moduleVoices) {
        if (IsRussianLanguage(voice.language))
            continue;
        // With "en" voices of variants "a" then "none", only the "none" one is listed; with no
        // base "de" voice, insert succeeds only for the first "de" voice.
        const bool listAsBase = languagesWithBaseVoice.contains(voice.language)
            ? IsBaseVoice(voice)
            : representedLanguages.insert(voice.language).second;
        if (listAsBase)
            listed.push_back(voice);
    }
    return RussianVoicesFirst(std::move(listed));
}

} // namespace sermora
