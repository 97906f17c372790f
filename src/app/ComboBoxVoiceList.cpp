/*
 * Fills a voice combo box from the voice catalogue and reads it back later. Each entry keeps the
 * voice's token as item data and gets a tooltip built from the token's gender and language and
 * from the `renders` callback. SelectedVoiceName and VoiceModulesOf read the entry texts and
 * tokens back from that same box. An attribute lookup that raises ESpeechError counts as absent
 * throughout.
 */
#include "app/ComboBoxVoiceList.h"

#include "voices/SpeechError.h"

#include <QComboBox>
#include <QCompleter>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <utility>

namespace sermora {

namespace {

std::optional<std::string> AttributeOf(const ISpeechObjectToken& token, const std::string& name)
{
    // Turning the error into nullopt means one voice with an unreadable attribute only loses that
    // part of its tooltip or its module entry, and the filling goes on.
    try {
        return token.GetAttribute(name);
    } catch (const ESpeechError&) {
        return std::nullopt;
    }
}

} // namespace

ComboBoxVoiceList::ComboBoxVoiceList(QComboBox& comboBox, RendersToSound renders)
    : comboBox_(comboBox), renders_(std::move(renders))
{
    // A few letters from anywhere in a name find it: "alic" finds "Russian+Alicia".
    if (QCompleter* completer = comboBox_.completer()) {
        completer->setCompletionMode(QCompleter::PopupCompletion);
        completer->setFilterMode(Qt::MatchContains);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
    }
}

void ComboBoxVoiceList::AddItem(const std::string& name, std::shared_ptr<ISpeechObjectToken> token)
{
    // Qt selects the first item added to an empty list; the catalogue selects by itself, once
    // the filling is complete.
    const int selected = comboBox_.currentIndex();
    // The description line comes only when it is non-empty, so for example "женский, ru" and the
    // note give two lines, while a null token gives the note alone.
    QStringList tooltip;
    if (const QString description = token ? VoiceDescription(*token) : QString(); !description.isEmpty())
        tooltip << description;
    tooltip << SoundRenderingNote(renders_(name));
    comboBox_.addItem(QString::fromStdString(name), QVariant::fromValue(std::move(token)));
    comboBox_.setItemData(comboBox_.count() - 1, tooltip.join(QStringLiteral("\n")), Qt::ToolTipRole);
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

QString VoiceDescription(const ISpeechObjectToken& token)
{
    QStringList parts;
    const std::optional<std::string> gender = AttributeOf(token, "Gender");
    if (gender == "Female")
        parts << QStringLiteral("женский");
    else if (gender == "Male")
        parts << QStringLiteral("мужской");
    if (const std::optional<std::string> language = AttributeOf(token, "Language"))
        parts << QString::fromStdString(*language);
    return parts.join(QStringLiteral(", "));
}

QString SoundRenderingNote(bool renders)
{
    return renders ? QStringLiteral("Озвучивается в файл") : QStringLiteral("Не озвучивается в файл: только espeak-ng");
}

std::string SelectedVoiceName(const QComboBox& comboBox)
{
    // With no entry selected, currentIndex is -1 and itemText returns an empty string.
    return comboBox.itemText(comboBox.currentIndex()).toStdString();
}

VoiceModules VoiceModulesOf(const QComboBox& comboBox)
{
    VoiceModules modules;
    for (int i = 0; i < comboBox.count(); ++i) {
        const auto token = comboBox.itemData(i).value<std::shared_ptr<ISpeechObjectToken>>();
        // Entries added with a null token carry no attributes and are skipped.
        if (!token)
            continue;
        const std::optional<std::string> name = AttributeOf(*token, "Name");
        const std::optional<std::string> module = AttributeOf(*token, "Module");
        // A voice is mapped only when both its name and its module can be read.
        if (name && module)
            modules.emplace(*name, *module);
    }
    return modules;
}

} // namespace sermora
