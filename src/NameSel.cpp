#include "NameSel.h"

#include "ui_NameSel.h"

#include "app/ErrorBox.h"
#include "document/CodePage.h"
#include "document/TStringList.h"

#include <QByteArray>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>

#include <string_view>

namespace sermora {

namespace {

// Each item keeps the name's own bytes beside the text shown, so that "Сохранить" writes back
// exactly what was handed over, even a byte the code page leaves undefined.
constexpr int kNameBytesRole = Qt::UserRole;

void AppendName(QListWidget& box, std::string_view name)
{
    auto* item = new QListWidgetItem(QString::fromStdString(ProgramCodePageToUtf8(name)), &box);
    item->setData(kNameBytesRole, QByteArray(name.data(), static_cast<qsizetype>(name.size())));
}

// Replaces the items of `box` by the names of `names`; a null list leaves the box as it is. The
// box is not redrawn between emptying and filling.
void RefillBox(QListWidget& box, const TStringList* names)
{
    if (!names)
        return;
    box.setUpdatesEnabled(false);
    const auto redraw = qScopeGuard([&box] { box.setUpdatesEnabled(true); });
    box.clear();
    for (TStringList::Index i = 0; i < names->Count(); ++i)
        AppendName(box, (*names)[i]);
}

void AppendBoxNames(const QListWidget& box, TStringList& names)
{
    for (int row = 0; row < box.count(); ++row) {
        const QByteArray bytes = box.item(row)->data(kNameBytesRole).toByteArray();
        names.Add(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    }
}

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
    for (QLabel* label : {ui->Label1, ui->Label2, ui->Label3})
        label->adjustSize();

    connect(ui->BitBtn1, &QPushButton::clicked, this, &TNSForm::BitBtn1Click);
    connect(ui->BitBtn3, &QPushButton::clicked, this, &TNSForm::BitBtn3Click);
    connect(ui->BitBtn2, &QPushButton::clicked, this, &TNSForm::BitBtn2Click);
    connect(ui->BitBtn4, &QPushButton::clicked, this, &TNSForm::BitBtn4Click);
    connect(ui->Button1, &QPushButton::clicked, this, &TNSForm::Button1Click);

    RunGuarded(errorBox, [this] { FormCreate(); });
}

TNSForm::~TNSForm() = default;

void TNSForm::SetNameLists(TStringList* maleNames, TStringList* noSortedNames,
                           TStringList* femaleNames)
{
    MaleNames = maleNames;
    NoSortedNames = noSortedNames;
    FemaleNames = femaleNames;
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

void TNSForm::FormShow()
{
    RefillBox(*ui->LBNoSorted, NoSortedNames);
    RefillBox(*ui->LBMale, MaleNames);
    RefillBox(*ui->LBFemale, FemaleNames);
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
        // Without a document there are no lists to write to; writing one of the two alone would
        // be half a save.
        if (!MaleNames || !FemaleNames)
            return;
        MaleNames->Clear();
        FemaleNames->Clear();
        AppendBoxNames(*ui->LBMale, *MaleNames);
        AppendBoxNames(*ui->LBFemale, *FemaleNames);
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
