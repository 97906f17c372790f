#pragma once

// Stand-ins for the user and the speech engine, so that tests and benchmarks drive the real main
// window: file dialogs and a save question that answer from a script, an error box that records
// what it would show, and a speech engine with a given list of voices.

#include "app/ErrorBox.h"
#include "app/FileDialog.h"
#include "app/SaveQuestion.h"
#include "voices/SpeechError.h"
#include "voices/SpeechVoice.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sermora::testing {

// What a dialog was asked to show, and how the program stood while it was open.
struct FileDialogRequest {
    FileDialog::Purpose purpose;
    QString title;
    QString offeredName;
    QString offeredFileType;
    QString folder;
    bool parentVisible;
    QStringList fileTypes;
};

// Answers every file dialog with the next of `answers`: a full path confirms it, an empty text
// cancels it. Once they run out, every dialog is cancelled. A confirmation takes the next of
// `fileTypes` as the type selected, or the one the dialog offered when they have run out.
class ScriptedFileDialogs final : public FileDialogs {
public:
    QStringList answers;
    QStringList fileTypes;
    std::vector<FileDialogRequest> requests;
    // Runs while the dialog is open, to look at the program at that moment.
    std::function<void()> whileOpen;

    std::optional<FileChoice> Run(const FileDialog& dialog, QWidget* parent) override
    {
        requests.push_back({dialog.purpose(), dialog.Title(), dialog.FileName(), dialog.SelectedFileType(),
                            dialog.Folder(), parent != nullptr && parent->isVisible(), dialog.FileTypes()});
        if (whileOpen)
            whileOpen();
        const QString answer = answers.isEmpty() ? QString() : answers.takeFirst();
        if (answer.isEmpty())
            return std::nullopt;
        return FileChoice{answer, fileTypes.isEmpty() ? dialog.SelectedFileType() : fileTypes.takeFirst()};
    }
};

// Answers the save question with the next of `answers`, and with `unscripted` once they run
// out; counts the questions.
class ScriptedSaveQuestion final : public SaveQuestion {
public:
    QList<Answer> answers;
    Answer unscripted = Answer::Cancel;
    int asked = 0;

    Answer Ask(QWidget*) override
    {
        ++asked;
        return answers.isEmpty() ? unscripted : answers.takeFirst();
    }
};

// Records the text of every box instead of showing it, errors and warnings apart.
class RecordingErrorBox final : public ErrorBox {
public:
    QStringList texts;
    QStringList warnings;

    void Show(const QString& text) override { texts << text; }
    void ShowWarning(const QString& text) override { warnings << text; }
};

// A speech engine whose installed voices are `names` (UTF-8), in that order.
class ScriptedSpeechVoice final : public ISpeechVoice {
public:
    explicit ScriptedSpeechVoice(std::vector<std::string> voiceNames = {})
        : names(std::move(voiceNames))
    {
    }

    std::vector<std::string> names;
    // Runs before the voices are listed (with -1) and before each voice's name is read (with its
    // index); throwing there makes the engine fail at that point.
    std::function<void(int voice)> beforeStep = [](int) {};

    void SetEventInterests(SpeechVoiceEvents) override {}

    std::unique_ptr<ISpeechObjectTokens> GetVoices(const std::string&, const std::string&) override
    {
        beforeStep(-1);
        return std::make_unique<Tokens>(*this);
    }

private:
    class Token final : public ISpeechObjectToken {
    public:
        Token(ScriptedSpeechVoice& engine, int index) : engine_(engine), index_(index) {}
        std::string GetAttribute(const std::string& attributeName) const override
        {
            if (attributeName != "Name")
                throw ESpeechError("Voice attribute not found: " + attributeName);
            engine_.beforeStep(index_);
            return engine_.names.at(static_cast<std::size_t>(index_));
        }

    private:
        ScriptedSpeechVoice& engine_;
        int index_;
    };

    class Tokens final : public ISpeechObjectTokens {
    public:
        explicit Tokens(ScriptedSpeechVoice& engine) : engine_(engine) {}
        int Count() const override { return static_cast<int>(engine_.names.size()); }
        std::shared_ptr<ISpeechObjectToken> Item(int index) const override
        {
            return std::make_shared<Token>(engine_, index);
        }

    private:
        ScriptedSpeechVoice& engine_;
    };
};

} // namespace sermora::testing
