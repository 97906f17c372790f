#include "app/ComboBoxVoiceList.h"

#include "document/CodePage.h"

#include <QComboBox>
#include <QVariant>

namespace sermora {

void ComboBoxVoiceList::AddItem(const std::string& text, std::shared_ptr<ISpeechObjectToken> token)
{
    comboBox_.addItem(QString::fromStdString(ProgramCodePageToUtf8(text)),
                      QVariant::fromValue(token));
}

int ComboBoxVoiceList::Count() const
{
    return comboBox_.count();
}

void ComboBoxVoiceList::SetItemIndex(int index)
{
    comboBox_.setCurrentIndex(index);
}

std::string SelectedVoiceName(const QComboBox& comboBox)
{
    return Utf8ToProgramCodePage(comboBox.itemText(comboBox.currentIndex()).toStdString());
}

} // namespace sermora
