#pragma once

#include "voices/SpeechVoice.h"

#include <memory>
#include <string>
#include <vector>

namespace sermora {

// A drop-down list of voices as the catalogue fills it: items of text and token, in the order
// they are added, equal texts allowed, no sorting. The main window adapts its combo boxes to it.
class VoiceList {
public:
    virtual ~VoiceList() = default;

    // Appends an item. `text` is UTF-8, the voice's name as the engine gives it; the list keeps
    // `token` alive as long as the item.
    virtual void AddItem(const std::string& text, std::shared_ptr<ISpeechObjectToken> token) = 0;

    virtual int Count() const = 0;

    // Selects the item at `index`; -1 selects none.
    virtual void SetItemIndex(int index) = 0;
};

// Fills the author and speech voice lists with the engine's voices, in its order, and selects the
// first item of each list that has one. The name of every voice is read once for each list and
// kept in UTF-8, so that no character of it is lost; the two items share the voice's token. A failure
// (ESpeechError, or EConvertError for a name that is not UTF-8) ends the filling at once: the
// items added so far stay, and nothing is selected.
void FillVoiceLists(ISpeechVoice& voice, VoiceList& authorList, VoiceList& speechList);

// The names of the engine's voices, in the order FillVoiceLists lists them, as UTF-8. Raises
// ESpeechError when the engine fails.
std::vector<std::string> InstalledVoiceNames(ISpeechVoice& voice);

} // namespace sermora
