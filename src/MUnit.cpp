#include "MUnit.h"

#include "ui_MUnit.h"

#include "NameSel.h"
#include "app/BackgroundWork.h"
#include "app/BusyCursor.h"
#include "app/ComboBoxVoiceList.h"
#include "app/ErrorBox.h"
#include "app/FileDrop.h"
#include "app/PreviewVoicing.h"
#include "app/RecentFiles.h"
#include "app/RussianPlural.h"
#include "app/SaveFileType.h"
#include "app/SaveQuestion.h"
#include "app/ScriptView.h"
#include "app/SoundProgress.h"
#include "app/SoundSaveDialog.h"
#include "app/Sermora.h"
#include "app/SpeechPreview.h"
#include "app/TextBoxLines.h"
#include "app/VoicePreviewRunner.h"
#include "app/WindowMessages.h"
#include "app/TextFind.h"
#include "app/VoiceRunOptions.h"
#include "app/VoicesDialog.h"
#include "app/WindowSettings.h"
#include "audio/BookChapters.h"
#include "audio/EspeakEngine.h"
#include "audio/SoundBook.h"
#include "audio/SoundError.h"
#include "corrections/TextHash.h"
#include "dialogue/SpeakerNameLists.h"
#include "document/Errors.h"
#include "speakable/InputText.h"
#include "voices/SpeakableVoices.h"
#include "voices/VoiceCatalogue.h"

#include "SermoraVersion.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>

#include <algorithm>
#include <vector>

namespace sermora {

namespace {

// "21 глава".
QString ChaptersText(int count)
{
    return QString::number(count) + QLatin1Char(' ')
           + RussianPlural(count, QStringLiteral("глава"), QStringLiteral("главы"), QStringLiteral("глав"));
}

// Chapter numbers in order as ranges: "1–5, 8, 10–12".
QString ChapterRanges(const std::vector<int>& chapters)
{
    QStringList ranges;
    for (std::size_t i = 0; i < chapters.size();) {
        std::size_t last = i;
        while (last + 1 < chapters.size() && chapters[last + 1] == chapters[last] + 1)
            ++last;
        ranges << (last == i ? QString::number(chapters[i])
                             : QStringLiteral("%1–%2").arg(chapters[i]).arg(chapters[last]));
        i = last + 1;
    }
    return ranges.join(QStringLiteral(", "));
}

// What a cancelled render of one file per chapter leaves in `folder`: the chapters complete,
// kept from an earlier render or rendered before the cancel.
QString CancelledChaptersText(std::vector<int> ready, const QString& folder)
{
    if (ready.empty())
        return QStringLiteral("Отменено: ни одна глава не готова");
    std::sort(ready.begin(), ready.end());
    return (ready.size() == 1 ? QStringLiteral("Отменено: готова глава ") : QStringLiteral("Отменено: готовы главы "))
           + ChapterRanges(ready) + QStringLiteral(" в ") + folder;
}

std::string LocalFileName(const QString& fileName)
{
    return QFile::encodeName(fileName).toStdString();
}

// Selects the entry named `name`; with no such entry the selection stays as the list was filled.
void SelectVoice(QComboBox& list, const QString& name)
{
    const int index = name.isEmpty() ? -1 : list.findText(name, Qt::MatchExactly);
    if (index >= 0)
        list.setCurrentIndex(index);
}

// Marks the window as reading a file while it lives.
class ReadingGuard {
public:
    explicit ReadingGuard(bool& reading) : reading_(reading) { reading_ = true; }
    ~ReadingGuard() { reading_ = false; }
    ReadingGuard(const ReadingGuard&) = delete;
    ReadingGuard& operator=(const ReadingGuard&) = delete;

private:
    bool& reading_;
};

// The voice selected in `list` (UTF-8), or the refusal `missing` when no entry is selected or the
// entry has no name: tags with an empty name select no voice.
std::string ChosenVoice(const QComboBox& list, const char* missing)
{
    std::string name = SelectedVoiceName(list);
    if (name.empty())
        throw Exception(missing);
    return name;
}

// What "▶" of the "Голоса…" dialog says in a voice.
const QString kVoiceSample = QStringLiteral("— Здравствуйте! — сказал он. Так звучит этот голос.");

// How long a passing message of the status bar stays, in milliseconds.
constexpr int kPassingMessage = 5000;

constexpr const char* kNoAuthorVoice = "Не выбран голос автора";
constexpr const char* kNoSpeechVoice = "Не выбран голос речи";

// A UTF-8 text starts with the byte-order mark of the file it came from: the text box shows none.
std::string_view WithoutByteOrderMark(std::string_view line)
{
    const std::string_view mark = ByteOrderMark(TextEncoding::Utf8);
    return line.starts_with(mark) ? line.substr(mark.size()) : line;
}

} // namespace

TMForm::TMForm(Sermora& program, ISpeechVoice& speechVoice, FileDialogs& fileDialogs, ErrorBox& errorBox,
               SaveQuestion& saveQuestion, const QString& startFile, QWidget* parent)
    : QMainWindow(parent),
      ui(std::make_unique<Ui::TMForm>()),
      SpVoice1(speechVoice),
      OpenDialog1(fileDialogs, FileDialog::Purpose::Open, QStringLiteral("Выбирете файл для обработки"),
                  {QStringLiteral("Книги (*.txt *.fb2 *.fb2.zip *.epub)"), QStringLiteral("Все файлы (*)")}),
      SaveDialog1(fileDialogs, FileDialog::Purpose::Save, QString(), SaveFileTypes()),
      SoundDialog1(fileDialogs, FileDialog::Purpose::Save, QStringLiteral("Сохранить аудио"), SoundFileTypes()),
      SoundFolderDialog1(fileDialogs, FileDialog::Purpose::Folder, QStringLiteral("Папка для глав аудиокниги"), {}),
      program_(program),
      errorBox_(errorBox),
      saveQuestion_(saveQuestion),
      documentStatus_(new QLabel(this)),
      fileDrops_(new FileDropFilter([this](const QString& file) { OpenFile(file); }, this)),
      CorrectionsDialog1(fileDialogs, FileDialog::Purpose::Save, QStringLiteral("Сохранить исправления"),
                         {QStringLiteral("Исправления (*.corrections)"), QStringLiteral("Все файлы (*)")}),
      textFind_(nullptr),
      voiceChoices_(ReadVoiceChoices()),
      voicesDialog_(new VoicesDialog(fileDialogs, errorBox, this))
{
    ui->setupUi(this);
    recentMenu_ = ui->RecentMenu;
    documentStatus_->setObjectName(QStringLiteral("documentStatus"));
    // The label is permanent, on the bar's right, so that a passing message ("Сохранено: …")
    // shows to its left and leaves it in view. A long file name must not widen the window: the
    // label may be narrower than its text.
    documentStatus_->setMinimumWidth(1);
    statusBar()->addPermanentWidget(documentStatus_);
    // The controls keep their designed area between the two bars; the window grows by them.
    resize(464, 327 + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
    // The window opens where it was designed; a layout file places only its children.
    move(467, 337);

    connect(ui->BTname, &QPushButton::clicked, this, &TMForm::BTnameClick);
    connect(ui->Button1, &QPushButton::clicked, this, &TMForm::Button1Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TMForm::Button2Click);
    connect(ui->Button3, &QPushButton::clicked, this, &TMForm::Button3Click);
    connect(ui->OpenAction, &QAction::triggered, this, &TMForm::Button3Click);
    connect(ui->SaveAction, &QAction::triggered, this, &TMForm::Button2Click);
    connect(ui->SaveSoundAction, &QAction::triggered, this, &TMForm::SaveSoundClick);
    connect(ui->SaveCorrectionsAction, &QAction::triggered, this, &TMForm::SaveCorrectionsClick);
    connect(ui->ScriptAction, &QAction::triggered, this, &TMForm::ShowScriptClick);
    textFind_ = new TextFind(*ui->Memo1);
    connect(ui->ProcessAction, &QAction::triggered, this, &TMForm::BTnameClick);
    connect(ui->NamesAction, &QAction::triggered, this, &TMForm::Button1Click);
    connect(ui->QuitAction, &QAction::triggered, this, &QWidget::close);
    connect(ui->AboutAction, &QAction::triggered, this, &TMForm::ShowAbout);
    connect(ui->VoicesAction, &QAction::triggered, this, &TMForm::VoicesClick);
    connect(ui->ListenAction, &QAction::triggered, this, [this] {
        RunGuarded(errorBox_, [this] {
            Listen(TextBoxPassage(*ui->Memo1, *ui->ComboBox1));
        });
    });
    connect(ui->StopAction, &QAction::triggered, program_.Preview.get(), &SpeechPreview::Stop);
    connect(program_.Preview.get(), &SpeechPreview::Failed, this, [this](const QString& message) { errorBox_.Show(message); });
    connect(voicesDialog_, &VoicesDialog::PreviewRequested, this, [this](const QString& voice, const Prosody& prosody) {
        program_.Preview->Speak(kVoiceSample, voice, VoiceModulesOf(*ui->ComboBox1), prosody);
    });
    AcceptFileDrops(*this);
    AcceptFileDrops(*ui->Memo1->viewport());
    connect(recentMenu_, &QMenu::triggered, this, [this](QAction* action) { OpenFile(action->data().toString()); });
    ShowRecentFiles(ReadRecentFiles());

    const WindowChoices choices = ReadWindowChoices();
    rememberedAuthorVoice_ = choices.authorVoice;
    rememberedSpeechVoice_ = choices.speechVoice;
    ApplyChoices(choices);
    EnableDocumentCommands();
    FormCreate(choices, startFile);

    // Every change of a choice is kept at once, so that no way of ending the program loses it.
    // The voices are the user's once the lists are filled; an entry without a name is no voice.
    const auto remember = [this] { RememberChoices(); };
    const auto rememberVoice = [this](const QComboBox& list, QString& remembered) {
        if (const QString name = QString::fromStdString(SelectedVoiceName(list)); !name.isEmpty())
            remembered = name;
        RememberChoices();
    };
    connect(ui->ComboBox1, &QComboBox::currentIndexChanged, this,
            [this, rememberVoice] { rememberVoice(*ui->ComboBox1, rememberedAuthorVoice_); });
    connect(ui->ComboBox2, &QComboBox::currentIndexChanged, this,
            [this, rememberVoice] { rememberVoice(*ui->ComboBox2, rememberedSpeechVoice_); });
    connect(ui->EncodingGroup, &QActionGroup::triggered, this, [this, remember] {
        remember();
        ReadAgainInEncoding();
    });
    connect(ui->ModeGroup, &QActionGroup::triggered, this, [this] {
        RememberChoices();
        ShowDocumentStatus();
    });
}

TMForm::~TMForm() = default;

void TMForm::FormCreate(const WindowChoices& choices, const QString& startFile)
{
    RunGuarded(errorBox_, [&] {
        ComboBoxVoiceList authorVoices(*ui->ComboBox1, EspeakHasVoice);
        ComboBoxVoiceList speechVoices(*ui->ComboBox2, EspeakHasVoice);
        FillVoiceLists(SpVoice1, authorVoices, speechVoices);
        SelectVoice(*ui->ComboBox1, choices.authorVoice);
        SelectVoice(*ui->ComboBox2, choices.speechVoice);
        if (!startFile.isEmpty())
            LoadTextFile(startFile);
        else if (OpenDialog1.Execute(this))
            LoadTextFile(OpenDialog1.FileName());
    });
}

void TMForm::OpenFile(const QString& fileName)
{
    RunGuarded(errorBox_, [&] {
        // A file read meanwhile ends first; the one dropped then is not lost on the user.
        if (reading_ || !MayDropWork())
            return;
        ui->Memo1->clear();
        LoadTextFile(fileName);
    });
}

void TMForm::AcceptFileDrops(QWidget& widget) { fileDrops_->Watch(widget); }

void TMForm::ReadAgainInEncoding()
{
    RunGuarded(errorBox_, [this] {
        // A book is read in the encoding it declares, whatever the menu says.
        if (!program_.TextLines || bookFormat_ != BookFormat::Text || reading_)
            return;
        if (!MayDropWork()) {
            if (readEncoding_ != nullptr)
                readEncoding_->setChecked(true);
            RememberChoices();
            return;
        }
        ui->Memo1->clear();
        // A copy: the load clears the name first.
        LoadTextFile(QString(documentFile_));
    });
}

void TMForm::ShowRecentFiles(const QStringList& files)
{
    recentMenu_->clear();
    for (int i = 0; i < files.size(); ++i) {
        // "&1 …" lets the keyboard pick the first nine; "&&" keeps an ampersand of the name.
        QAction* action = recentMenu_->addAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(QString(files[i]).replace(QLatin1Char('&'), QStringLiteral("&&"))));
        action->setData(files[i]);
    }
    recentMenu_->setEnabled(!files.isEmpty());
}

void TMForm::Button3Click()
{
    RunGuarded(errorBox_, [this] {
        if (!MayDropWork())
            return;
        ui->Memo1->clear();
        if (OpenDialog1.Execute(this))
            LoadTextFile(OpenDialog1.FileName());
    });
}

void TMForm::BTnameClick()
{
    RunGuarded(errorBox_, [this] { ProcessDocument(); });
}

void TMForm::ProcessDocument()
{
    // With no document there is nothing to process: the text box stays empty.
    if (!program_.TextLines) {
        ui->Memo1->clear();
        return;
    }
    // Without both voices nothing is processed, and the text box keeps what it shows.
    Processing processing = ChosenProcessing();
    const BusyCursor busy;
    // The names just found settle their genders as the lists now hold them.
    if (processing.mode == DialogueMode::Book && FillNameLists())
        processing = ChosenProcessing();
    ShowProcessedLines(processing);
    processed_ = processing;
    unsaved_ = true;
    ui->Memo1->moveCursor(QTextCursor::Start);
    if (scriptView_ && scriptView_->isVisible())
        ShowScript();
    ShowDocumentStatus();
}

void TMForm::ShowProcessedLines(const Processing& processing)
{
    ui->Memo1->clear();
    // Each processing starts from the text as loaded, never from tags of an earlier one.
    const SpeakableOptions shown = OptionsFor(processing, OutputFormat::Sapi, TextEncoding::Utf8);
    AppendLinesWhile(*ui->Memo1, [&](const LineReceiver& receiver) {
        bool first = true;
        MakeSpeakable(*program_.TextLines, shown, [&](std::string_view line) {
            receiver(first ? WithoutByteOrderMark(line) : line);
            first = false;
        });
    });
}

SpeakableOptions TMForm::OptionsFor(const Processing& processing, OutputFormat format,
                                    std::optional<TextEncoding> outputEncoding) const
{
    SpeakableOptions options = RunOptions(processing, format);
    options.outputEncoding = outputEncoding;
    // Corrections count in the passes of their mode: another mode's processing leaves them out.
    if (corrections_.mode == ModeName(processing.mode))
        options.corrections = corrections_.corrections;
    return options;
}

void TMForm::ShowScriptClick()
{
    RunGuarded(errorBox_, [this] {
        if (!program_.TextLines)
            return;
        if (!processed_)
            ProcessDocument();
        if (!scriptView_) {
            scriptView_ = new ScriptView(this);
            connect(scriptView_, &ScriptView::StretchCorrected, this, &TMForm::CorrectStretch);
            connect(scriptView_, &ScriptView::BuildFailed, this, [this](const QString& message) { errorBox_.Show(message); });
            connect(scriptView_, &ScriptView::ListenRequested, this, [this](const std::vector<VoiceStretch>& stretches) {
                RunGuarded(errorBox_, [&] { Listen(stretches); });
            });
            connect(scriptView_, &ScriptView::StopRequested, program_.Preview.get(), &SpeechPreview::Stop);
        }
        ShowScript();
        scriptView_->show();
        scriptView_->raise();
        scriptView_->activateWindow();
    });
}

void TMForm::ShowScript()
{
    const SpeakableOptions options = OptionsFor(*processed_, OutputFormat::Sapi, TextEncoding::Utf8);
    std::vector<std::string> characters;
    for (const CharacterVoice& character : options.characterVoices)
        characters.push_back(character.name);
    scriptView_->SetCharacters(std::move(characters));
    scriptView_->ShowScript(*program_.TextLines, options, documentFile_);
}

void TMForm::CorrectStretch(const Correction& correction)
{
    RunGuarded(errorBox_, [&] {
        if (!program_.TextLines || !processed_)
            return;
        const BusyCursor busy;
        const std::string_view mode = ModeName(processed_->mode);
        if (corrections_.mode != mode)
            corrections_ = {0, std::string(mode), {}};
        SetCorrection(corrections_.corrections, correction);
        scriptView_->ChangeVoices(*program_.TextLines, OptionsFor(*processed_, OutputFormat::Sapi, TextEncoding::Utf8),
                                  correction.paragraph);
        // The text box shows the lines as they are saved now, where it showed them.
        const int top = ui->Memo1->verticalScrollBar()->value();
        const int caret = ui->Memo1->textCursor().position();
        ShowProcessedLines(*processed_);
        QTextCursor place = ui->Memo1->textCursor();
        place.setPosition(std::min(caret, ui->Memo1->document()->characterCount() - 1));
        ui->Memo1->setTextCursor(place);
        ui->Memo1->verticalScrollBar()->setValue(top);
        unsaved_ = true;
        EnableDocumentCommands();
        ShowDocumentStatus();
    });
}

void TMForm::SaveCorrectionsClick()
{
    RunGuarded(errorBox_, [this] {
        if (!program_.TextLines || corrections_.corrections.empty())
            return;
        const QFileInfo document(documentFile_);
        if (CorrectionsDialog1.FileName().isEmpty())
            CorrectionsDialog1.Offer(document.absolutePath() + QLatin1Char('/') + document.completeBaseName()
                                     + QStringLiteral(".corrections"));
        if (!CorrectionsDialog1.Execute(this))
            return;
        corrections_.textHash = TextHash(*program_.TextLines);
        WriteTextFile(CorrectionsText(corrections_), LocalFileName(CorrectionsDialog1.FileName()));
        statusBar()->showMessage(QStringLiteral("Сохранено: ") + CorrectionsDialog1.FileName());
    });
}

void TMForm::Button2Click()
{
    RunGuarded(errorBox_, [this] { SaveDocument(); });
}

bool TMForm::SaveDocument()
{
    // The command is disabled while there is no document; a shortcut pressed before it is
    // disabled still finds nothing to write.
    if (!program_.TextLines)
        return false;
    if (offerBookName_)
        SaveDialog1.Offer(SaveNameOfBook(documentFile_, SaveDialog1.SelectedFileType()));
    if (!SaveDialog1.Execute(this))
        return false;
    offerBookName_ = false;
    const SaveTarget target = SaveTargetOf(SaveDialog1.FileName(), SaveDialog1.SelectedFileType());
    RememberFolderOf(target.fileName);
    const BusyCursor busy;
    const std::string fileName = LocalFileName(target.fileName);
    if (!processed_ && target.format == OutputFormat::Sapi) {
        SaveAsRead(*program_.TextLines, fileName);
    } else {
        // SSML of a text not yet processed is the SSML of the choices made now.
        const Processing processing = processed_ ? *processed_ : ChosenProcessing();
        SaveSpeakable(*program_.TextLines, OptionsFor(processing, target.format, std::nullopt), fileName);
    }
    unsaved_ = false;
    statusBar()->showMessage(QStringLiteral("Сохранено: ") + target.fileName, kPassingMessage);
    return true;
}

void TMForm::SaveSoundClick()
{
    RunGuarded(errorBox_, [this] {
        if (!program_.TextLines)
            return;
        // The voices as the window's SSML names them, so that the sound switches where it does;
        // without them nothing is asked.
        const Processing processing = processed_ ? *processed_ : ChosenProcessing();
        SoundSaveDialog layout(this);
        layout.SelectFileType(SoundDialog1.SelectedFileType());
        if (layout.exec() != QDialog::Accepted)
            return;
        const std::optional<SoundTarget> target = AskSoundTarget(layout);
        if (!target)
            return;
        RememberFolderOf(target->path);
        const SpeakableOptions speakable = OptionsFor(processing, OutputFormat::Ssml, std::nullopt);
        const SoundOptions sound{target->format, layout.SplitChapters(), 0,
                                 SoundBookInfo(bookInfo_, QFileInfo(documentFile_).completeBaseName().toStdString()),
                                 // A suffix typed for another format takes that format's own bitrate.
                                 target->format == SoundFormatOfType(layout.FileType()) ? layout.Bitrate() : 0,
                                 true};
        // Taken on this thread: the sound is rendered on another.
        DecodedText text = *program_.TextLines;
        const std::string path = LocalFileName(target->path);
        // Told on the rendering's thread, read once it has ended.
        std::vector<int> chaptersReady;
        try {
            RunWithSoundProgress(this, [&](const RenderControl& control) {
                RenderControl counted = control;
                counted.chapterReady = [&](int chapter) { chaptersReady.push_back(chapter); };
                EspeakEngine engine;
                SaveSound(std::move(text), speakable, engine, sound, path, counted);
            });
        } catch (const ESoundCancelled&) {
            statusBar()->showMessage(layout.SplitChapters() ? CancelledChaptersText(chaptersReady, target->path)
                                                            : QStringLiteral("Отменено: файл не записан"),
                                     kPassingMessage);
            return;
        }
        statusBar()->showMessage(QStringLiteral("Готово: ")
                                 + (layout.SplitChapters() ? ChaptersText(static_cast<int>(chaptersReady.size())) + QStringLiteral(" в ")
                                                           : QString())
                                 + target->path,
                                 kPassingMessage);
    });
}

// Reads `stretches` aloud, each voice at the rate and pitch the saved sound gives it; text not
// yet processed is all the author's.
void TMForm::Listen(const std::vector<VoiceStretch>& stretches)
{
    const std::string author = ChosenVoice(*ui->ComboBox1, kNoAuthorVoice);
    if (stretches.empty())
        return;
    const PreviewVoicing voicing = processed_
        ? PreviewVoicingOf(RunOptions(*processed_, OutputFormat::Sapi))
        : PreviewVoicing{{{author, voiceChoices_.prosody.author}}, voiceChoices_.pauses};
    program_.Preview->Speak(stretches, VoiceModulesOf(*ui->ComboBox1), voicing);
}

// One file asks for its name, the book's own offered with the suffix of the format chosen; one
// file per chapter asks for the folder, the book's name offered.
std::optional<SoundTarget> TMForm::AskSoundTarget(const SoundSaveDialog& layout)
{
    if (layout.SplitChapters()) {
        SoundFolderDialog1.Offer(documentFile_.isEmpty() ? QString() : BookNameWithoutSuffix(documentFile_));
        if (!SoundFolderDialog1.Execute(this))
            return std::nullopt;
        return SoundTarget{SoundFolderDialog1.FileName(), SoundFormatOfType(layout.FileType())};
    }
    SoundDialog1.SelectFileType(layout.FileType());
    SoundDialog1.Offer(documentFile_.isEmpty() ? QString() : SaveNameOfBook(documentFile_, layout.FileType()));
    if (!SoundDialog1.Execute(this))
        return std::nullopt;
    return SoundTargetOf(SoundDialog1.FileName(), SoundDialog1.SelectedFileType(), false);
}

void TMForm::VoicesClick()
{
    RunGuarded(errorBox_, [this] {
        voicesDialog_->SetChoices(voiceChoices_, QString::fromStdString(SelectedVoiceName(*ui->ComboBox1)),
                                  QString::fromStdString(SelectedVoiceName(*ui->ComboBox2)),
                                  *ui->ComboBox1);
        voicesDialog_->SetFolder(OpenDialog1.Folder());
        if (voicesDialog_->exec() != QDialog::Accepted)
            return;
        voiceChoices_ = voicesDialog_->Choices();
        WriteVoiceChoices(voiceChoices_);
    });
}

bool TMForm::MayDropWork()
{
    if (!unsaved_)
        return true;
    switch (saveQuestion_.Ask(this)) {
    case SaveQuestion::Answer::Save:
        return SaveDocument();
    case SaveQuestion::Answer::Discard:
        return true;
    case SaveQuestion::Answer::Cancel:
        break;
    }
    return false;
}

void TMForm::closeEvent(QCloseEvent* event)
{
    // The window stays while a file is read for it: the read ends on its own.
    if (reading_) {
        event->ignore();
        return;
    }
    bool close = false;
    RunGuarded(errorBox_, [&] { close = MayDropWork(); });
    if (close)
        event->accept();
    else
        event->ignore();
}

void TMForm::Button1Click()
{
    RunGuarded(errorBox_, [this] {
        QStringList voices;
        for (int i = 0; i < ui->ComboBox2->count(); ++i)
            voices << ui->ComboBox2->itemText(i);
        program_.NSForm->SetVoiceNames(voices);
        program_.NSForm->SetNameLists(MaleNames.get(), NoSortedNames.get(), FemaleNames.get(), CharacterVoices.get());
        program_.NSForm->exec();
    });
}

void TMForm::LoadTextFile(const QString& fileName)
{
    // The old document goes first, so a file that cannot be read leaves none to save.
    program_.TextLines.reset();
    processed_.reset();
    corrections_ = {};
    unsaved_ = false;
    documentFile_.clear();
    bookInfo_ = {};
    offerBookName_ = false;
    MaleNames = std::make_unique<TStringList>();
    FemaleNames = std::make_unique<TStringList>();
    NoSortedNames = std::make_unique<TStringList>();
    CharacterVoices = std::make_unique<std::vector<CharacterVoice>>();
    namesFilled_ = false;
    EnableDocumentCommands();
    ShowDocumentStatus();
    RememberFolderOf(fileName);

    const std::optional<TextEncoding> encoding = ChosenEncoding();
    InputText input;
    {
        // A long read leaves the window drawn; what the user does meanwhile waits for its end.
        const BusyCursor busy;
        const ReadingGuard reading(reading_);
        RunInBackground([&] { input = ReadInputText(LocalFileName(fileName), encoding); },
                        QEventLoop::ExcludeUserInputEvents);
    }
    QStringList warnings;
    for (const std::string& warning : InputWarnings(input, "Текст → Определять автоматически"))
        warnings << WindowWarning(warning);
    program_.TextLines = std::make_unique<DecodedText>(std::move(input.text));
    documentFile_ = fileName;
    encodingDetected_ = !encoding;
    bookFormat_ = input.format;
    bookInfo_ = std::move(input.info);
    offerBookName_ = input.format != BookFormat::Text;
    readEncoding_ = ui->EncodingGroup->checkedAction();
    ShowRecentFiles(AddRecentFile(fileName));
    EnableDocumentCommands();
    ShowDocumentStatus();
    // The script view shows nothing of the old document; processing fills it again.
    if (scriptView_)
        scriptView_->Clear(documentFile_);
    // The text is open all the same: what was mended or left unread is told, once for the file.
    if (!warnings.isEmpty())
        errorBox_.ShowWarning(warnings.join(QLatin1Char('\n')));
}

void TMForm::ShowAbout()
{
    // Not modal: nothing waits for it.
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("О программе"),
                                QStringLiteral("Sermora %1\n\nОбработка диалогов в текстовых файлах: прямая речь "
                                               "и текст автора читаются двумя разными голосами.")
                                    .arg(QStringLiteral(SERMORA_DISPLAY_VERSION)),
                                QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("aboutBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

void TMForm::ApplyChoices(const WindowChoices& choices)
{
    QAction* encoding = ui->EncodingAutoAction;
    if (choices.encoding == TextEncoding::Windows1251)
        encoding = ui->EncodingWindows1251Action;
    else if (choices.encoding == TextEncoding::Utf8)
        encoding = ui->EncodingUtf8Action;
    else if (choices.encoding == TextEncoding::Koi8R)
        encoding = ui->EncodingKoi8RAction;
    encoding->setChecked(true);
    (choices.mode == DialogueMode::Book ? ui->BookModeAction : ui->ExactModeAction)->setChecked(true);
    OpenDialog1.SetFolder(choices.folder);
    SaveDialog1.SetFolder(choices.folder);
    SoundDialog1.SetFolder(choices.folder);
    SoundFolderDialog1.SetFolder(choices.folder);
}

void TMForm::RememberChoices() const
{
    WriteWindowChoices({rememberedAuthorVoice_, rememberedSpeechVoice_, ChosenEncoding(), ChosenMode(),
                        OpenDialog1.Folder()});
}

void TMForm::RememberFolderOf(const QString& fileName)
{
    const QString folder = QFileInfo(fileName).absolutePath();
    OpenDialog1.SetFolder(folder);
    SaveDialog1.SetFolder(folder);
    SoundDialog1.SetFolder(folder);
    SoundFolderDialog1.SetFolder(folder);
    RememberChoices();
}

std::optional<TextEncoding> TMForm::ChosenEncoding() const
{
    if (ui->EncodingWindows1251Action->isChecked())
        return TextEncoding::Windows1251;
    if (ui->EncodingUtf8Action->isChecked())
        return TextEncoding::Utf8;
    if (ui->EncodingKoi8RAction->isChecked())
        return TextEncoding::Koi8R;
    return std::nullopt;
}

DialogueMode TMForm::ChosenMode() const
{
    return ui->BookModeAction->isChecked() ? DialogueMode::Book : DialogueMode::Exact;
}

TMForm::Processing TMForm::ChosenProcessing() const
{
    Processing processing{ChosenMode(), ChosenVoice(*ui->ComboBox1, kNoAuthorVoice),
                          ChosenVoice(*ui->ComboBox2, kNoSpeechVoice), {}, {}};
    if (MaleNames && NoSortedNames && FemaleNames) {
        processing.characterVoices = *CharacterVoices;
        processing.settledNames = SettledNames(*MaleNames, *NoSortedNames, *FemaleNames);
    }
    return processing;
}

bool TMForm::FillNameLists()
{
    if (namesFilled_ || !program_.TextLines || !MaleNames || !NoSortedNames || !FemaleNames)
        return false;
    const DecodedText& text = *program_.TextLines;
    AddSpeakerNames(text.lines, text.kinds, *MaleNames, *NoSortedNames, *FemaleNames);
    namesFilled_ = true;
    return true;
}

SpeakableOptions TMForm::RunOptions(const Processing& processing, OutputFormat format) const
{
    SpeakableOptions options = SpeakableOptionsFor(processing.mode, format, std::nullopt, processing.authorVoice,
                                                   processing.speechVoice);
    ApplyVoiceChoices(voiceChoices_, options, processing.characterVoices);
    if (processing.mode == DialogueMode::Book)
        options.settledNames = processing.settledNames;
    return options;
}

void TMForm::EnableDocumentCommands()
{
    const bool document = program_.TextLines != nullptr;
    ui->Button2->setEnabled(document);
    ui->SaveAction->setEnabled(document);
    ui->SaveSoundAction->setEnabled(document);
    ui->ScriptAction->setEnabled(document);
    ui->SaveCorrectionsAction->setEnabled(document && !corrections_.corrections.empty());
}

void TMForm::ShowDocumentStatus()
{
    statusBar()->clearMessage();
    if (!program_.TextLines) {
        documentStatus_->clear();
        return;
    }
    const DecodedText& text = *program_.TextLines;
    // A book is read in the encoding it declares: its format says more.
    QString encoding = QString::fromUtf8(bookFormat_ == BookFormat::Text ? DisplayName(text.encoding)
                                                                         : DisplayName(bookFormat_));
    if (encodingDetected_ && bookFormat_ == BookFormat::Text)
        encoding += QStringLiteral(" (определена)");
    const QString mode = (ChosenMode() == DialogueMode::Book ? ui->BookModeAction : ui->ExactModeAction)->text();
    QString status = QStringLiteral("%1 — %2 — %3 — строк: %4")
                         .arg(QFileInfo(documentFile_).fileName(), encoding, mode)
                         .arg(text.lines.Count());
    if (!corrections_.corrections.empty())
        status += QStringLiteral(" — исправлено: %1").arg(corrections_.corrections.size());
    documentStatus_->setText(status);
}

} // namespace sermora
