/*
 * Runs the voices dialog: four pairs of rate and pitch boxes, four pause boxes, the men's and
 * women's voice lists and the lexicon field. Two tables tie each box to the member of VoiceChoices
 * it shows, so the constructor, SetChoices and Choices all walk them the same way. SetChoices
 * fills the widgets, Choices reads them back, and accept closes the dialog only once the named
 * lexicon can be read. Each play button emits PreviewRequested with its voice and the values its
 * boxes show at the moment of the click.
 */
#include "app/VoicesDialog.h"

#include "ui_VoicesDialog.h"

#include "app/ErrorBox.h"
#include "app/VoiceRunOptions.h"
#include "spoken/PauseList.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QToolButton>

#include <array>
#include <cmath>

namespace sermora {

namespace {

// Each voice's spin boxes, by the member of VoiceProsodies it sets.
struct ProsodyBoxes {
    QSpinBox* rate;
    QSpinBox* pitch;
    Prosody VoiceProsodies::*voice;
};

// The pauses' spin boxes, in seconds, by the member of Pauses each sets in milliseconds.
struct PauseBox {
    QDoubleSpinBox* seconds;
    int Pauses::*pause;
};

// The order is author, speech, male, female; the constructor's preview buttons index the table in
// this order.
std::array<ProsodyBoxes, 4> ProsodyBoxesOf(const Ui::VoicesDialog& ui)
{
    return {{{ui.AuthorRate, ui.AuthorPitch, &VoiceProsodies::author},
             {ui.SpeechRate, ui.SpeechPitch, &VoiceProsodies::speech},
             {ui.MaleRate, ui.MalePitch, &VoiceProsodies::male},
             {ui.FemaleRate, ui.FemalePitch, &VoiceProsodies::female}}};
}

std::array<PauseBox, 4> PauseBoxesOf(const Ui::VoicesDialog& ui)
{
    return {{{ui.HeadingPause, &Pauses::heading},
             {ui.ParagraphPause, &Pauses::paragraph},
             {ui.ScenePause, &Pauses::sceneBreak},
             {ui.ChapterPause, &Pauses::chapterEnd}}};
}

} // namespace

VoicesDialog::VoicesDialog(FileDialogs& fileDialogs, ErrorBox& errorBox, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::VoicesDialog>()),
      lexiconDialog_(fileDialogs, FileDialog::Purpose::Open, QStringLiteral("Словарь произношений"),
                     {QStringLiteral("Словари (*.txt *.dic)"), QStringLiteral("Все файлы (*)")}),
      errorBox_(errorBox)
{
    ui->setupUi(this);
    for (const ProsodyBoxes& boxes : ProsodyBoxesOf(*ui)) {
        boxes.rate->setRange(kMinRatePercent, kMaxRatePercent);
        boxes.pitch->setRange(kMinPitchPercent, kMaxPitchPercent);
        boxes.rate->setSingleStep(5);
        boxes.pitch->setSingleStep(5);
    }
    // Pause boxes are in seconds while the choices keep milliseconds; SetChoices and Choices
    // convert between the two.
    for (const PauseBox& box : PauseBoxesOf(*ui))
        box.seconds->setRange(0, kMaxPauseSeconds);
    connect(ui->LexiconChooseButton, &QPushButton::clicked, this, [this] { RunGuarded(errorBox_, [this] { ChooseLexicon(); }); });
    connect(ui->LexiconClearButton, &QPushButton::clicked, ui->LexiconFile, &QLineEdit::clear);
    // Each button keeps a copy of its boxes' pointers and a getter for its voice, both read at the
    // click; an empty name, such as a list's none entry, emits nothing.
    const auto preview = [this](QToolButton* button, auto voice, const ProsodyBoxes& boxes) {
        connect(button, &QToolButton::clicked, this, [this, voice, boxes] {
            if (const QString name = voice(); !name.isEmpty())
                emit PreviewRequested(name, Prosody{boxes.rate->value(), boxes.pitch->value()});
        });
    };
    const std::array<ProsodyBoxes, 4> prosodyBoxes = ProsodyBoxesOf(*ui);
    preview(ui->AuthorPlay, [this] { return ui->AuthorVoiceName->text(); }, prosodyBoxes[0]);
    preview(ui->SpeechPlay, [this] { return ui->SpeechVoiceName->text(); }, prosodyBoxes[1]);
    preview(ui->MalePlay, [this] { return VoiceOf(*ui->MaleVoice); }, prosodyBoxes[2]);
    preview(ui->FemalePlay, [this] { return VoiceOf(*ui->FemaleVoice); }, prosodyBoxes[3]);
}

VoicesDialog::~VoicesDialog() = default;

void VoicesDialog::SetChoices(const VoiceChoices& choices, const QString& authorVoice, const QString& speechVoice,
                              const QComboBox& voices)
{
    ui->AuthorVoiceName->setText(authorVoice);
    ui->SpeechVoiceName->setText(speechVoice);
    FillVoiceList(*ui->MaleVoice, voices, choices.maleVoice);
    FillVoiceList(*ui->FemaleVoice, voices, choices.femaleVoice);
    for (const ProsodyBoxes& boxes : ProsodyBoxesOf(*ui)) {
        boxes.rate->setValue((choices.prosody.*boxes.voice).rate);
        boxes.pitch->setValue((choices.prosody.*boxes.voice).pitch);
    }
    for (const PauseBox& box : PauseBoxesOf(*ui))
        box.seconds->setValue(choices.pauses.*box.pause / 1000.0);
    ui->LexiconFile->setText(choices.lexicon);
}

VoiceChoices VoicesDialog::Choices() const
{
    VoiceChoices choices;
    for (const ProsodyBoxes& boxes : ProsodyBoxesOf(*ui))
        choices.prosody.*boxes.voice = {boxes.rate->value(), boxes.pitch->value()};
    for (const PauseBox& box : PauseBoxesOf(*ui))
        choices.pauses.*box.pause = static_cast<int>(std::lround(box.seconds->value() * 1000));
    choices.lexicon = ui->LexiconFile->text();
    choices.maleVoice = VoiceOf(*ui->MaleVoice);
    choices.femaleVoice = VoiceOf(*ui->FemaleVoice);
    return choices;
}

void VoicesDialog::accept()
{
    RunGuarded(errorBox_, [this] {
        // The lexicon is read only to prove that it can be read; a throw skips QDialog::accept, so
        // the dialog stays open.
        if (!ui->LexiconFile->text().isEmpty())
            ReadWindowLexicon(ui->LexiconFile->text());
        QDialog::accept();
    });
}

void VoicesDialog::FillVoiceList(QComboBox& list, const QComboBox& voices, const QString& remembered)
{
    list.clear();
    // Entry 0 is the empty choice that VoiceOf reads as none, so each copied voice sits one index
    // later than in voices.
    list.addItem(QString());
    list.setItemData(0, QStringLiteral("Не используется: эту речь читает голос речи"), Qt::ToolTipRole);
    for (int i = 0; i < voices.count(); ++i) {
        list.addItem(voices.itemText(i), voices.itemData(i));
        list.setItemData(i + 1, voices.itemData(i, Qt::ToolTipRole), Qt::ToolTipRole);
    }
    // An empty remembered voice selects entry 0; otherwise this is the exact match, or -1 when the
    // list lacks it.
    int index = remembered.isEmpty() ? 0 : list.findText(remembered, Qt::MatchExactly);
    // A voice the service does not list now is kept, shown as such, until another is picked.
    if (index < 0) {
        // With three voices copied, the entries run from 0 to 3 and the kept voice becomes entry
        // 4.
        list.addItem(remembered);
        index = list.count() - 1;
        list.setItemData(index, QStringLiteral("Нет среди установленных голосов"), Qt::ToolTipRole);
    }
    list.setCurrentIndex(index);
}

QString VoicesDialog::VoiceOf(const QComboBox& list)
{
    // Entry 0 and no selection at all (-1) both mean none.
    return list.currentIndex() > 0 ? list.currentText() : QString();
}

void VoicesDialog::ChooseLexicon()
{
    if (lexiconDialog_.Execute(this)) {
        // The file is read before the field is set, so a file that fails leaves the field as it
        // was, and the failure goes to the guard around this call.
        ReadWindowLexicon(lexiconDialog_.FileName());
        ui->LexiconFile->setText(lexiconDialog_.FileName());
    }
}

} // namespace sermora
