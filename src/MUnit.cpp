#include "MUnit.h"

#include "ui_MUnit.h"

#include "NameSel.h"
#include "app/ComboBoxVoiceList.h"
#include "app/ErrorBox.h"
#include "app/Sermora.h"
#include "app/TextBoxLines.h"
#include "dialogue/VoiceTags.h"
#include "document/TextFile.h"
#include "voices/VoiceCatalogue.h"

#include <QFile>

namespace sermora {

namespace {

std::string LocalFileName(const QString& fileName)
{
    return QFile::encodeName(fileName).toStdString();
}

} // namespace

TMForm::TMForm(Sermora& program, ISpeechVoice& speechVoice, FileDialogs& fileDialogs,
               ErrorBox& errorBox, QWidget* parent)
    : QWidget(parent),
      ui(std::make_unique<Ui::TMForm>()),
      SpVoice1(speechVoice),
      OpenDialog1(fileDialogs, FileDialog::Purpose::Open,
                  QStringLiteral("Выбирете файл для обработки")),
      SaveDialog1(fileDialogs, FileDialog::Purpose::Save, QString()),
      program_(program),
      errorBox_(errorBox)
{
    ui->setupUi(this);
    // The window opens where it was designed; a layout file places only its children.
    move(467, 337);
    connect(ui->BTname, &QPushButton::clicked, this, &TMForm::BTnameClick);
    connect(ui->Button1, &QPushButton::clicked, this, &TMForm::Button1Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TMForm::Button2Click);
    connect(ui->Button3, &QPushButton::clicked, this, &TMForm::Button3Click);
    FormCreate();
}

TMForm::~TMForm() = default;

void TMForm::FormCreate()
{
    RunGuarded(errorBox_, [this] {
        ComboBoxVoiceList authorVoices(*ui->ComboBox1);
        ComboBoxVoiceList speechVoices(*ui->ComboBox2);
        FillVoiceLists(SpVoice1, authorVoices, speechVoices);
        if (OpenDialog1.Execute(this))
            LoadTextFile(OpenDialog1.FileName());
    });
}

void TMForm::Button3Click()
{
    RunGuarded(errorBox_, [this] {
        ui->Memo1->clear();
        if (OpenDialog1.Execute(this))
            LoadTextFile(OpenDialog1.FileName());
    });
}

void TMForm::BTnameClick()
{
    RunGuarded(errorBox_, [this] {
        ui->Memo1->clear();
        // With no document there is nothing to process: the text box stays empty.
        if (!program_.TextLines)
            return;
        const std::string authorVoice = SelectedVoiceName(*ui->ComboBox1);
        const std::string speechVoice = SelectedVoiceName(*ui->ComboBox2);
        AppendLinesWhile(*ui->Memo1, [&](const LineReceiver& receiver) {
            ProcessDialogues(*program_.TextLines, authorVoice, speechVoice, receiver);
        });
    });
}

void TMForm::Button2Click()
{
    RunGuarded(errorBox_, [this] {
        if (!SaveDialog1.Execute(this))
            return;
        // With no document the empty one is saved, as after a load that failed.
        const TStringList noDocument;
        WriteTextLines(program_.TextLines ? *program_.TextLines : noDocument,
                       LocalFileName(SaveDialog1.FileName()));
    });
}

void TMForm::Button1Click()
{
    RunGuarded(errorBox_, [this] {
        program_.NSForm->SetNameLists(MaleNames.get(), NoSortedNames.get(), FemaleNames.get());
        program_.NSForm->exec();
    });
}

void TMForm::LoadTextFile(const QString& fileName)
{
    // The new lists come first, so a file that cannot be read leaves an empty document.
    program_.TextLines = std::make_unique<TStringList>();
    MaleNames = std::make_unique<TStringList>();
    FemaleNames = std::make_unique<TStringList>();
    NoSortedNames = std::make_unique<TStringList>();
    ReadTextLines(*program_.TextLines, LocalFileName(fileName));
}

} // namespace sermora
