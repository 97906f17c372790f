#pragma once

#include <QDialog>

#include <memory>

namespace sermora {

namespace Ui {
class SoundSaveDialog;
}

// Asks how "Сохранить аудио…" lays the sound out, one file or one file per chapter in a folder,
// in which format, and at what bitrate for the formats that have one.
class SoundSaveDialog : public QDialog {
    Q_OBJECT

public:
    explicit SoundSaveDialog(QWidget* parent = nullptr);
    ~SoundSaveDialog() override;

    bool SplitChapters() const;
    // One of SoundFileTypes().
    QString FileType() const;
    void SelectFileType(const QString& fileType);
    // Bits a second of the format that FileType() names, 0 for one without a bitrate.
    int Bitrate() const;

private:
    void ShowFormatOptions();

    std::unique_ptr<Ui::SoundSaveDialog> ui;
};

} // namespace sermora
