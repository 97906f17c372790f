/*
 * Reads a comma-separated list of rate or pitch percentages into a copy of the given voice
 * prosodies. Each item is split at '=' into a voice name and digits. The name is looked up in
 * kNamedVoiceProsodies and the number is checked against the chosen value's bounds. The value is
 * then written through a member pointer to every voice or only the named one. Items apply in
 * order, so later ones win.
 */
#include "speakable/ProsodyList.h"

#include <algorithm>
#include <array>
#include <string>

namespace sermora {

namespace {

constexpr const auto& kVoices = kNamedVoiceProsodies;

// Whole percent between `low` and `high`: the number, or -1 for anything else.
int Percent(std::string_view digits, int low, int high)
{
    // Three digits at most keep stoi far from overflow; "", "+5" and " 5" all give -1.
    if (digits.empty() || digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return -1;
    const int percent = std::stoi(std::string(digits));
    return percent >= low && percent <= high ? percent : -1;
}

} // namespace

VoiceProsodies ParseProsodyList(std::string_view list, ProsodyValue value, VoiceProsodies prosodies)
{
    const bool rate = value == ProsodyValue::Rate;
    const int low = rate ? kMinRatePercent : kMinPitchPercent;
    const int high = rate ? kMaxRatePercent : kMaxPitchPercent;
    int Prosody::*const field = rate ? &Prosody::rate : &Prosody::pitch;
    const std::string usage = "(use PERCENT for every voice, or author, speech, male or female=PERCENT)";
    if (list.empty())
        throw ProsodyListError("nothing given " + usage);
    // The last slot stands for the unnamed item, so "110,120" is refused as given twice while
    // "110,author=90" is taken.
    std::array<bool, kVoices.size() + 1> given{}; // the voices by name, then every voice at once
    while (true) {
        const std::size_t comma = std::min(list.find(','), list.size());
        const std::string_view item = list.substr(0, comma);
        const std::size_t equals = item.find('=');
        const bool named = equals != std::string_view::npos;
        const std::string_view name = named ? item.substr(0, equals) : "";
        std::size_t n = 0;
        while (n < kVoices.size() && kVoices[n].name != name)
            ++n;
        if (named && n == kVoices.size())
            throw ProsodyListError("invalid voice '" + std::string(name) + "' " + usage);
        // The percentage is checked before the duplicate, so "110,12x" is refused for its number.
        const int percent = Percent(item.substr(named ? equals + 1 : 0), low, high);
        if (percent < 0)
            throw ProsodyListError("invalid percentage in '" + std::string(item) + "' (use " + std::to_string(low)
                                   + " to " + std::to_string(high) + ")");
        if (given[n])
            throw ProsodyListError(!named ? "a value for every voice is given twice"
                                           : "the voice '" + std::string(name) + "' is given twice");
        given[n] = true;
        for (std::size_t v = 0; v < kVoices.size(); ++v) {
            // With "author=90,110", author first gets 90, then the unnamed item sets every voice,
            // author included, to 110.
            if (v == n || n == kVoices.size())
                (prosodies.*kVoices[v].voice).*field = percent;
        }
        if (comma == list.size())
            return prosodies;
        // A trailing comma leaves an empty last item, refused as an invalid percentage.
        list.remove_prefix(comma + 1);
    }
}

} // namespace sermora
