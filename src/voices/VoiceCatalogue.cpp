#include "voices/VoiceCatalogue.h"

#include "document/Errors.h"
#include "document/Utf8.h"

namespace sermora {

namespace {

// Connects the engine, takes the collection of all its voices and hands each token to `use` in
// the engine's order. The collection is released on return; the tokens live on where `use` keeps
// them.
template <typename Use>
void ForEachVoice(ISpeechVoice& voice, Use use)
{
    voice.SetEventInterests(SVEAllEvents);
    const std::unique_ptr<ISpeechObjectTokens> voices = voice.GetVoices("", "");
    const int count = voices->Count();
    for (int i = 0; i < count; ++i)
        use(voices->Item(i));
}

// The voice's name as the lists show it: the engine's UTF-8, checked.
std::string NameOf(const ISpeechObjectToken& token)
{
    std::string name = token.GetAttribute("Name");
    if (!IsValidUtf8(name))
        throw EConvertError("Invalid UTF-8 text");
    return name;
}

void SelectFirstItem(VoiceList& list)
{
    if (list.Count() > 0)
        list.SetItemIndex(0);
}

} // namespace

void FillVoiceLists(ISpeechVoice& voice, VoiceList& authorList, VoiceList& speechList)
{
    ForEachVoice(voice, [&](const std::shared_ptr<ISpeechObjectToken>& token) {
        authorList.AddItem(NameOf(*token), token);
        speechList.AddItem(NameOf(*token), token);
    });
    SelectFirstItem(authorList);
    SelectFirstItem(speechList);
}

std::vector<std::string> InstalledVoiceNames(ISpeechVoice& voice)
{
    std::vector<std::string> names;
    ForEachVoice(voice, [&](const std::shared_ptr<ISpeechObjectToken>& token) {
        names.push_back(token->GetAttribute("Name"));
    });
    return names;
}

} // namespace sermora
