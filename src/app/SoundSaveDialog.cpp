/*
 * Fills the format box from SoundFileTypes and keeps the bitrate box in step with the chosen
 * format. While the box is disabled, Bitrate reads as 0.
 */
#include "app/SoundSaveDialog.h"

#include "app/SaveFileType.h"
#include "audio/AvEncoder.h"

#include "ui_SoundSaveDialog.h"

namespace sermora {

SoundSaveDialog::SoundSaveDialog(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::SoundSaveDialog>())
{
    ui->setupUi(this);
    ui->FormatBox->addItems(SoundFileTypes());
    connect(ui->FormatBox, &QComboBox::currentIndexChanged, this, &SoundSaveDialog::ShowFormatOptions);
    // addItems selected the first item before the connection existed, so that item's options are
    // set here.
    ShowFormatOptions();
}

SoundSaveDialog::~SoundSaveDialog() = default;

bool SoundSaveDialog::SplitChapters() const
{
    return ui->ChaptersButton->isChecked();
}

QString SoundSaveDialog::FileType() const
{
    return ui->FormatBox->currentText();
}

void SoundSaveDialog::SelectFileType(const QString& fileType)
{
    const int index = ui->FormatBox->findText(fileType);
    // An unknown type leaves the current selection as it is.
    if (index >= 0)
        ui->FormatBox->setCurrentIndex(index);
}

int SoundSaveDialog::Bitrate() const
{
    // The box counts kilobits: 128 there gives 128000.
    return ui->BitrateBox->isEnabled() ? ui->BitrateBox->value() * 1000 : 0;
}

// The bitrate goes with the lossy formats, at the format's own default until it is changed.
void SoundSaveDialog::ShowFormatOptions()
{
    const SoundFormat format = SoundFormatOfType(FileType());
    const bool hasBitrate = SoundFormatHasBitrate(format);
    ui->BitrateBox->setEnabled(hasBitrate);
    ui->BitrateLabel->setEnabled(hasBitrate);
    // Any switch of format replaces a value typed for the previous one.
    if (hasBitrate)
        ui->BitrateBox->setValue(DefaultBitrate(format) / 1000);
}

} // namespace sermora
