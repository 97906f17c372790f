#pragma once

#include <QDialog>

#include <memory>

namespace sermora {

namespace Ui {
class SoundSaveDialog;
}

// Asks how "Сохранить аудио…" lays the sound out: one file, or one file per chapter in a folder.
class SoundSaveDialog : public QDialog {
    Q_OBJECT

public:
    explicit SoundSaveDialog(QWidget* parent = nullptr);
    ~SoundSaveDialog() override;

    bool SplitChapters() const;

private:
    std::unique_ptr<Ui::SoundSaveDialog> ui;
};

} // namespace sermora
