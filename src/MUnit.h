#pragma once

#include "app/FileDialog.h"
#include "app/SaveFileType.h"
#include "app/VoiceSettings.h"
#include "books/BookInfo.h"
#include "books/BookReader.h"
#include "corrections/CorrectionsFile.h"
#include "document/TStringList.h"
#include "speakable/SpeakableText.h"
#include "voices/VoiceStretches.h"

#include <QMainWindow>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QCloseEvent;
class QLabel;
class QMenu;

namespace sermora {

class ErrorBox;
class FileDropFilter;
class ISpeechVoice;
class ScriptView;
class TextFind;
class SaveQuestion;
class Sermora;
class VoicesDialog;
struct WindowChoices;

namespace Ui {
class TMForm;
}

// The main window: the document's open, process and save commands, the two voice lists, and the
// menus, status bar and remembered choices around them. Its handlers only decide the order of
// steps; the work belongs to the document, the speakable text and the voice catalogue. Every
// handler runs through RunGuarded, so a failure ends it with the error box and never reaches
// Qt's event loop.
class TMForm : public QMainWindow {
    Q_OBJECT

public:
    // Builds the window from its layout and runs FormCreate, all before the window is shown.
    // `program` holds the document, the name sorting window and the preview; the speech engine
    // lists the voices, the file dialogs, the error box and the save question talk to the user.
    // `startFile`, the file named on the command line, is opened instead of asking for one.
    TMForm(Sermora& program, ISpeechVoice& speechVoice, FileDialogs& fileDialogs, ErrorBox& errorBox,
           SaveQuestion& saveQuestion, const QString& startFile = QString(), QWidget* parent = nullptr);
    ~TMForm() override;

    // Opens `fileName` as "Открыть…" opens the file chosen, asking first before unsaved processed
    // text is dropped: for a recent file, a file dropped on a window, or one given otherwise.
    void OpenFile(const QString& fileName);
    // Lets `widget` take a file dropped on it as this window does, for the other windows.
    void AcceptFileDrops(QWidget& widget);

public slots:
    void Button1Click();
    void BTnameClick();
    void Button2Click();
    void Button3Click();
    // "Сохранить аудио…": the book spoken into one sound file or one per chapter.
    void SaveSoundClick();
    // "Голоса…": the voices' rates and pitches, the pauses and the lexicon of every run.
    void VoicesClick();
    // "Сценарий": the processed document in the script view, processed first if it was not.
    void ShowScriptClick();
    // "Сохранить исправления…": the corrections of the script view, for sermora-cli --corrections.
    void SaveCorrectionsClick();

protected:
    // Asks before processed text that was never saved is dropped; a cancel keeps the window.
    void closeEvent(QCloseEvent* event) override;

private:
    // What a processing was run with: the mode and the voices as the lists name them (UTF-8),
    // and for the speakers of book mode the characters' own voices and the genders that the
    // name lists settle.
    struct Processing {
        DialogueMode mode;
        std::string authorVoice;
        std::string speechVoice;
        std::vector<CharacterVoice> characterVoices;
        std::vector<SettledName> settledNames;
    };

    void FormCreate(const WindowChoices& choices, const QString& startFile);
    // "Обработать"'s steps: the text box, and the script view when it is open, show the
    // processing from the top.
    void ProcessDocument();
    // The options of a run with `processing`'s mode and voices and the corrections made in it.
    SpeakableOptions OptionsFor(const Processing& processing, OutputFormat format,
                                std::optional<TextEncoding> outputEncoding) const;
    void ShowScript();
    // A stretch of the script view given another voice: kept, and shown in both windows.
    void CorrectStretch(const Correction& correction);
    // The lines of the processing in the text box, UTF-8 SAPI tags.
    void ShowProcessedLines(const Processing& processing);
    void LoadTextFile(const QString& fileName);
    // Reads the open text file again in the encoding chosen now, once unsaved work may go.
    void ReadAgainInEncoding();
    void ShowRecentFiles(const QStringList& files);
    // The save command's steps; whether the document was saved.
    bool SaveDocument();
    // Whether the work in the window may be dropped: nothing is unsaved, or the user saved it or
    // chose to drop it.
    bool MayDropWork();
    void ShowAbout();

    void ApplyChoices(const WindowChoices& choices);
    void RememberChoices() const;
    void RememberFolderOf(const QString& fileName);
    std::optional<TextEncoding> ChosenEncoding() const;
    DialogueMode ChosenMode() const;
    // The mode and the voices selected now; refuses, naming the list, when one has no voice
    // selected.
    Processing ChosenProcessing() const;
    // The options of a run of `processing` in `format`, with what the "Голоса…" dialog set.
    SpeakableOptions RunOptions(const Processing& processing, OutputFormat format) const;
    // In book mode, the first processing of a document fills its name lists with the speakers
    // found; a name already in a list stays where it is. Whether it filled them now.
    bool FillNameLists();
    // The commands that need a document are enabled while there is one.
    void EnableDocumentCommands();
    void ShowDocumentStatus();
    // Where the sound goes, asked in the file or folder dialog that the layout chosen needs.
    std::optional<SoundTarget> AskSoundTarget(const class SoundSaveDialog& layout);
    void Listen(const std::vector<VoiceStretch>& stretches);

    std::unique_ptr<Ui::TMForm> ui;

    // The components beside the layout's controls, in the window's order.
    ISpeechVoice& SpVoice1;
    FileDialog OpenDialog1;
    FileDialog SaveDialog1;
    FileDialog SoundDialog1;
    FileDialog SoundFolderDialog1;

    // The document's name lists, none until the first load; every load gives fresh empty ones,
    // filled once by the first processing in book mode. Beside them the characters' own voices.
    std::unique_ptr<TStringList> MaleNames;
    std::unique_ptr<TStringList> NoSortedNames;
    std::unique_ptr<TStringList> FemaleNames;
    std::unique_ptr<std::vector<CharacterVoice>> CharacterVoices;
    bool namesFilled_ = false;

    Sermora& program_;
    ErrorBox& errorBox_;
    SaveQuestion& saveQuestion_;
    QLabel* documentStatus_;

    // The loaded document's file, its format and whether its encoding was told from its bytes.
    QString documentFile_;
    BookFormat bookFormat_ = BookFormat::Text;
    BookInfo bookInfo_; // the loaded book's title and author, for the tags of its sound
    bool encodingDetected_ = false;
    // The save dialog offers a book's own name until a name is confirmed for it; a text file's
    // name would replace the text itself.
    bool offerBookName_ = false;
    // The last processing of the document, which a save writes; nothing before the first.
    std::optional<Processing> processed_;
    // Processed text that no save has written yet.
    bool unsaved_ = false;
    // A file is being read for the window, off the GUI thread.
    bool reading_ = false;
    // The encoding action the open document was read with, to go back to when its reading again
    // is cancelled.
    QAction* readEncoding_ = nullptr;
    QMenu* recentMenu_;
    FileDropFilter* fileDrops_;
    // The stretches the user gave other voices, for the document and the mode they were made in.
    CorrectionsFile corrections_;
    FileDialog CorrectionsDialog1;
    ScriptView* scriptView_ = nullptr; // made the first time it is asked for
    TextFind* textFind_;
    // The voices the settings keep: those read from them until the user chooses others, whatever
    // the lists hold, so that a list that comes up short or empty loses none.
    QString rememberedAuthorVoice_;
    QString rememberedSpeechVoice_;
    // What "Голоса…" set, as remembered; its dialog is made once and kept.
    VoiceChoices voiceChoices_;
    VoicesDialog* voicesDialog_;
};

} // namespace sermora
