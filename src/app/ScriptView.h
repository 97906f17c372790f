#pragma once

#include "corrections/Correction.h"
#include "script/Script.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QAction;
class QListWidget;

namespace sermora {

class ScriptTextEdit;
class TextFind;

namespace Ui {
class ScriptView;
}

// "Сценарий": the processed book as a listener hears it, in a window of its own that remembers
// its size and place. The chapters are listed beside the text to go to; the stretch under the
// caret can be given another voice, from the context menu or with Ctrl+1 to Ctrl+9, which the
// window that owns the document is told of.
class ScriptView : public QWidget {
    Q_OBJECT

public:
    explicit ScriptView(QWidget* parent = nullptr);
    ~ScriptView() override;

    // Shows the script of the file `fileName` from its top.
    void ShowScript(std::shared_ptr<const Script> script, const QString& fileName);
    // Takes the script of the same text with a corrected stretch in `paragraph`.
    void ChangeVoices(std::shared_ptr<const Script> script, std::size_t paragraph);
    // The characters with voices of their own (Windows-1251), offered after the four voices.
    void SetCharacters(std::vector<std::string> characters);

    // Gives the stretch under the caret `voice` (with CorrectedVoice::Character, the character
    // `character`): tells StretchCorrected, or nothing where the caret is on no stretch.
    void CorrectStretch(CorrectedVoice voice, const std::string& character = {});

    ScriptTextEdit& Text();
    QListWidget& Chapters();
    // The commands that give a stretch a voice, in their order: the author's, the speech voice,
    // the men's, the women's, then the characters'.
    QList<QAction*> VoiceActions() const { return voiceActions_; }

signals:
    void StretchCorrected(const sermora::Correction& correction);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void GoToChapter(int row);
    void ShowVoiceMenu(const QPoint& at);
    QAction* AddVoiceAction(const QString& title, int number, CorrectedVoice voice, const std::string& character);

    std::unique_ptr<Ui::ScriptView> ui;
    TextFind* find_;
    QList<QAction*> voiceActions_;
    QList<QAction*> characterActions_;
};

} // namespace sermora
