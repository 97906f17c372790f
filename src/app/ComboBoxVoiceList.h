#pragma once

#include "voices/VoiceCatalogue.h"

#include <string>

class QComboBox;

namespace sermora {

// A voice list of the main window as the voice catalogue fills it: each entry shows the voice's
// name, decoded from the program's code page, and keeps the voice's token.
class ComboBoxVoiceList final : public VoiceList {
public:
    explicit ComboBoxVoiceList(QComboBox& comboBox) : comboBox_(comboBox) {}

    void AddItem(const std::string& text, std::shared_ptr<ISpeechObjectToken> token) override;
    int Count() const override;
    void SetItemIndex(int index) override;

private:
    QComboBox& comboBox_;
};

// The name of the entry selected in `comboBox`, in UTF-8: the entry's text by its position, not
// what was typed into the field; empty when no entry is selected.
std::string SelectedVoiceName(const QComboBox& comboBox);

} // namespace sermora
