#pragma once

#include "voices/VoiceCatalogue.h"
#include "voices/VoicePreview.h"

#include <QString>

#include <functional>
#include <string>

class QComboBox;

namespace sermora {

// Whether the sound engine renders the voice of this name (UTF-8) to sound files.
using RendersToSound = std::function<bool(const std::string& name)>;

// A voice list of the main window as the voice catalogue fills it: each entry shows the voice's
// name, keeps the voice's token and has for its tooltip the
// voice's gender and language and whether `renders` it to sound. Typing into the list's field
// offers every entry whose name holds the letters typed, in any case.
class ComboBoxVoiceList final : public VoiceList {
public:
    ComboBoxVoiceList(QComboBox& comboBox, RendersToSound renders);

    void AddItem(const std::string& name, std::shared_ptr<ISpeechObjectToken> token) override;
    int Count() const override;
    void SetItemIndex(int index) override;

private:
    QComboBox& comboBox_;
    RendersToSound renders_;
};

// What the tooltip of a voice's entry says: its gender where the engine tells it and its
// language, "женский, ru"; empty when the voice has neither.
QString VoiceDescription(const ISpeechObjectToken& token);

// The tooltip's line on sound files: "Озвучивается в файл", or that only espeak-ng's voices are.
QString SoundRenderingNote(bool renders);

// The name of the entry selected in `comboBox`, in UTF-8: the entry's text by its position, not
// what was typed into the field; empty when no entry is selected.
std::string SelectedVoiceName(const QComboBox& comboBox);

// The output module of each voice of `comboBox` whose token tells it, by the voice's name.
VoiceModules VoiceModulesOf(const QComboBox& comboBox);

} // namespace sermora
