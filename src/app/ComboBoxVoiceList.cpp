#include "app/ComboBoxVoiceList.h"

#include "document/CodePage.h"

#include <QComboBox>
#include <QVariant>

namespace sermora {

void ComboBoxVoiceList::AddItem(const std::string& text, std::shared_ptr<ISpeechObjectToken> token)
{
    // Qt selects the first item added to an empty list; the catalogue selects by itself, once
    // the filling is complete.
    const int selected = comboBox_.currentIndex();
    comboBox_.addItem(QString::fromStdString(ProgramCodePageToUtf8(text)),
                      QVariant::fromValue(token));
    comboBox_.setCurrentIndex(selected);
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
    return comboBox.itemText(comboBox.currentIndex()).toStdString();
}

} // namespace sermora
