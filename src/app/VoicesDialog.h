#pragma once

#include "app/FileDialog.h"
#include "app/VoiceSettings.h"

#include <QDialog>
#include <QString>

#include <memory>

class QComboBox;
class QSpinBox;

namespace sermora {

class ErrorBox;

namespace Ui {
class VoicesDialog;
}

// "Голоса…": how every run from the window speaks. Each voice's rate and pitch, the voices of
// men and of women, the pauses between lines and the lexicon file, chosen with a file dialog. A
// lexicon it cannot read is refused with the error box, the dialog staying open.
class VoicesDialog : public QDialog {
    Q_OBJECT

public:
    VoicesDialog(FileDialogs& fileDialogs, ErrorBox& errorBox, QWidget* parent = nullptr);
    ~VoicesDialog() override;

    // Shows `choices`, the author and speech voices by the names the main window has selected,
    // and in the lists of men's and women's voices the entries of `voices`, after an empty one
    // that means none; a remembered voice `voices` lacks is kept as an entry of its own.
    void SetChoices(const VoiceChoices& choices, const QString& authorVoice, const QString& speechVoice,
                    const QComboBox& voices);
    VoiceChoices Choices() const;

    // Where the lexicon's file dialog opens.
    void SetFolder(const QString& folder) { lexiconDialog_.SetFolder(folder); }

signals:
    // "▶" beside a voice: `voice` (as the lists name it) is to speak a sample in it, at the rate
    // and pitch its boxes show.
    void PreviewRequested(const QString& voice, const sermora::Prosody& prosody);

public slots:
    void accept() override;

private:
    // Fills `list` as SetChoices tells, `remembered` selected.
    static void FillVoiceList(QComboBox& list, const QComboBox& voices, const QString& remembered);
    // The voice selected in `list`; empty for none.
    static QString VoiceOf(const QComboBox& list);
    void ChooseLexicon();

    std::unique_ptr<Ui::VoicesDialog> ui;
    FileDialog lexiconDialog_;
    ErrorBox& errorBox_;
};

} // namespace sermora
