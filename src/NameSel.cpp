#include "NameSel.h"

#include "ui_NameSel.h"

#include "app/ErrorBox.h"
#include "document/CodePage.h"
#include "document/TStringList.h"

#include <QByteArray>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>

#include <string>
#include <string_view>

namespace sermora {

namespace {

// Each item keeps the name's own bytes beside the text shown, so that "Сохранить" writes back
// exactly what was handed over, even a byte the code page leaves undefined.
constexpr int kNameBytesRole = Qt::UserRole;
// And the voice of its own (UTF-8, empty for none), which moves with it.
constexpr int kVoiceRole = Qt::UserRole + 1;

std::string NameBytes(const QListWidgetItem& item)
{
    const QByteArray bytes = item.data(kNameBytesRole).toByteArray();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void SetVoice(QListWidgetItem& item, const QString& voice)
{
    item.setData(kVoiceRole, voice);
    item.setToolTip(voice);
}

// The voice of its own that `voices` gives the name, if any.
QString VoiceOf(std::string_view name, const std::vector<CharacterVoice>* voices)
{
    if (voices) {
        for (const CharacterVoice& character : *voices)
            if (character.name == name)
                return QString::fromStdString(character.voice);
    }
    return {};
}

// Replaces the items of `box` by the names of `names` with their voices; a null list leaves the
// box as it is. The box is not redrawn between emptying and filling.
void RefillBox(QListWidget& box, const TStringList* names, const std::vector<CharacterVoice>* voices)
{
    if (!names)
        return;
    box.setUpdatesEnabled(false);
    const auto redraw = qScopeGuard([&box] { box.setUpdatesEnabled(true); });
    box.clear();
    for (TStringList::Index i = 0; i < names->Count(); ++i) {
        const std::string_view name = (*names)[i];
        auto* item = new QListWidgetItem(QString::fromStdString(ProgramCodePageToUtf8(name)), &box);
        item->setData(kNameBytesRole, QByteArray(name.data(), static_cast<qsizetype>(name.size())));
        SetVoice(*item, VoiceOf(name, voices));
    }
}

void AppendBoxNames(const QListWidget& box, TStringList& names, std::vector<CharacterVoice>* voices)
{
    for (int row = 0; row < box.count(); ++row) {
        const QListWidgetItem& item = *box.item(row);
        names.Add(NameBytes(item));
        if (const QString voice = item.data(kVoiceRole).toString(); voices && !voice.isEmpty())
            voices->push_back({NameBytes(item), voice.toStdString()});
    }
}

// The voice list's first entry: no voice of its own, the voice of the name's gender.
const QString kGenderVoice = QStringLiteral("по полу");

} // namespace

struct TNSForm::PlaceholderLists {
    TStringList male;
    TStringList noSorted;
    TStringList female;
};

TNSForm::TNSForm(ErrorBox& box, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TNSForm>()), errorBox(box)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // The labels are sized to their text. The layout gives their size in Tahoma; the font that
    // stands in for it may be wider, and a fixed width would cut the captions off.
    for (QLabel* label : {ui->Label1, ui->Label2, ui->Label3, ui->Label4})
        label->adjustSize();
    ui->CBVoice->addItem(kGenderVoice);

    connect(ui->BitBtn1, &QPushButton::clicked, this, &TNSForm::BitBtn1Click);
    connect(ui->BitBtn3, &QPushButton::clicked, this, &TNSForm::BitBtn3Click);
    connect(ui->BitBtn2, &QPushButton::clicked, this, &TNSForm::BitBtn2Click);
    connect(ui->BitBtn4, &QPushButton::clicked, this, &TNSForm::BitBtn4Click);
    connect(ui->Button1, &QPushButton::clicked, this, &TNSForm::Button1Click);
    // A click on a name selected before, in another box than the last one, makes it the name too.
    for (QListWidget* list : {ui->LBMale, ui->LBNoSorted, ui->LBFemale}) {
        connect(list, &QListWidget::itemSelectionChanged, this, [this, list] { FollowSelection(*list); });
        connect(list, &QListWidget::itemClicked, this, [this, list] { FollowSelection(*list); });
    }
    connect(ui->CBVoice, &QComboBox::activated, this, &TNSForm::CBVoiceActivated);

    RunGuarded(errorBox, [this] { FormCreate(); });
}

TNSForm::~TNSForm()
{
    // The boxes outlive this part of the window and drop their items as they go.
    for (QListWidget* box : {ui->LBMale, ui->LBNoSorted, ui->LBFemale})
        box->disconnect(this);
}

void TNSForm::SetNameLists(TStringList* maleNames, TStringList* noSortedNames,
                           TStringList* femaleNames, std::vector<CharacterVoice>* characterVoices)
{
    MaleNames = maleNames;
    NoSortedNames = noSortedNames;
    FemaleNames = femaleNames;
    CharacterVoices = characterVoices;
    // Nothing can reach the window's own lists any more.
    placeholders.reset();
}

void TNSForm::showEvent(QShowEvent* event)
{
    // QDialog's own show handling would centre the window over the main window; the window system
    // places it instead. A spontaneous show event, such as a restore from the task bar, is no new
    // opening: the boxes keep what the user has moved.
    if (!event->spontaneous())
        RunGuarded(errorBox, [this] { FormShow(); });
}

void TNSForm::keyPressEvent(QKeyEvent* event)
{
    // No button is the window's default or cancel button: Escape does not close the window, and
    // Enter presses only the button that has the focus.
    switch (event->key()) {
    case Qt::Key_Escape:
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
            button->click();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TNSForm::FormCreate()
{
    placeholders = std::make_unique<PlaceholderLists>();
    MaleNames = &placeholders->male;
    NoSortedNames = &placeholders->noSorted;
    FemaleNames = &placeholders->female;
}

void TNSForm::SetVoiceNames(const QStringList& names)
{
    ui->CBVoice->clear();
    ui->CBVoice->addItem(kGenderVoice);
    ui->CBVoice->addItems(names);
}

void TNSForm::FormShow()
{
    ShowVoiceOf(nullptr);
    RefillBox(*ui->LBNoSorted, NoSortedNames, CharacterVoices);
    RefillBox(*ui->LBMale, MaleNames, CharacterVoices);
    RefillBox(*ui->LBFemale, FemaleNames, CharacterVoices);
}

void TNSForm::BitBtn1Click()
{
    RunGuarded(errorBox, [this] { MoveSelectedName(*ui->LBNoSorted, *ui->LBMale); });
}

void TNSForm::BitBtn3Click()
{
    RunGuarded(errorBox, [this] { MoveSelectedName(*ui->LBMale, *ui->LBNoSorted); });
}

void TNSForm::BitBtn2Click()
{
    RunGuarded(errorBox, [this] { MoveSelectedName(*ui->LBFemale, *ui->LBNoSorted); });
}

void TNSForm::BitBtn4Click()
{
    RunGuarded(errorBox, [this] { MoveSelectedName(*ui->LBNoSorted, *ui->LBFemale); });
}

void TNSForm::Button1Click()
{
    RunGuarded(errorBox, [this] {
        // Without a document there are no lists to write to; writing some of them alone would
        // be half a save, and would double or lose a name moved between them.
        if (!MaleNames || !NoSortedNames || !FemaleNames)
            return;
        MaleNames->Clear();
        NoSortedNames->Clear();
        FemaleNames->Clear();
        if (CharacterVoices)
            CharacterVoices->clear();
        AppendBoxNames(*ui->LBMale, *MaleNames, CharacterVoices);
        AppendBoxNames(*ui->LBNoSorted, *NoSortedNames, CharacterVoices);
        AppendBoxNames(*ui->LBFemale, *FemaleNames, CharacterVoices);
    });
}

void TNSForm::FollowSelection(QListWidget& box)
{
    const QList<QListWidgetItem*> selected = box.selectedItems();
    if (!selected.isEmpty())
        ShowVoiceOf(selected.first());
    else if (voiceItem_ && !voiceItem_->isSelected())
        ShowVoiceOf(nullptr);
}

void TNSForm::ShowVoiceOf(QListWidgetItem* item)
{
    voiceItem_ = item;
    ui->CBVoice->setEnabled(item != nullptr);
    if (!item) {
        ui->CBVoice->setCurrentIndex(0);
        return;
    }
    const QString voice = item->data(kVoiceRole).toString();
    int index = voice.isEmpty() ? 0 : ui->CBVoice->findText(voice, Qt::MatchExactly);
    // A voice given before that is not installed now is still the name's.
    if (index < 0) {
        ui->CBVoice->addItem(voice);
        index = ui->CBVoice->count() - 1;
    }
    ui->CBVoice->setCurrentIndex(index);
}

void TNSForm::CBVoiceActivated(int index)
{
    RunGuarded(errorBox, [&] {
        if (voiceItem_)
            SetVoice(*voiceItem_, index <= 0 ? QString() : ui->CBVoice->itemText(index));
    });
}

void TNSForm::MoveSelectedName(QListWidget& source, QListWidget& target)
{
    for (int row = 0; row < source.count(); ++row) {
        if (!source.item(row)->isSelected())
            continue;
        // The item itself moves, so its bytes go with its text.
        target.addItem(source.takeItem(row));
        // Removing the selected item makes the list select its neighbour; a second click would
        // then move that one too.
        source.selectionModel()->clear();
        return;
    }
}

} // namespace sermora
