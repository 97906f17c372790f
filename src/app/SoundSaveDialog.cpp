#include "app/SoundSaveDialog.h"

#include "ui_SoundSaveDialog.h"

namespace sermora {

SoundSaveDialog::SoundSaveDialog(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::SoundSaveDialog>())
{
    ui->setupUi(this);
}

SoundSaveDialog::~SoundSaveDialog() = default;

bool SoundSaveDialog::SplitChapters() const
{
    return ui->ChaptersButton->isChecked();
}

} // namespace sermora
