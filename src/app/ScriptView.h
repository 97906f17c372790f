#pragma once

#include "corrections/Correction.h"
#include "script/Script.h"
#include "voices/VoiceStretches.h"

#include <QThreadPool>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QListWidget;
class QTextDocument;

namespace sermora {

class ScriptTextEdit;
class TextFind;

namespace Ui {
class ScriptView;
}

// "Сценарий": the processed book as a listener hears it, in a window of its own that remembers
// its size and place. The chapters are listed beside the text to go to; the stretch under the
// caret can be given another voice, from the context menu or with Ctrl+1 to Ctrl+9, which the
// window that owns the document is told of. A click on a stretch, or Space, asks to hear it; F5
// asks to hear the script from the caret on, Esc to stop. The script and its coloured text are built on a
// thread of their own, the view busy meanwhile; a newer build supersedes one not yet shown.
class ScriptView : public QWidget {
    Q_OBJECT

public:
    explicit ScriptView(QWidget* parent = nullptr);
    // Waits for the build under way, if any.
    ~ScriptView() override;

    // Builds the script of `text`, the file `fileName`, with `options`, and shows it from its top.
    // Returns at once.
    void ShowScript(DecodedText text, SpeakableOptions options, const QString& fileName);
    // Builds the script of the same text with a corrected stretch in `paragraph` and takes its
    // voices, the caret and the view kept. Returns at once.
    void ChangeVoices(DecodedText text, SpeakableOptions options, std::size_t paragraph);
    // Shows nothing, for the file `fileName`, dropping any build under way.
    void Clear(const QString& fileName);
    // Whether a build is under way, to be told by ScriptShown or BuildFailed.
    bool Building() const { return building_; }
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
    // The stretch under the caret; a passage from it on, of about kPassageCharacters.
    std::vector<VoiceStretch> StretchAtCaret() const;
    std::vector<VoiceStretch> PassageFromCaret() const;

signals:
    void StretchCorrected(const sermora::Correction& correction);
    // The last build has been shown.
    void ScriptShown();
    // The last build failed: the message for the error box.
    void BuildFailed(const QString& message);
    void ListenRequested(const std::vector<sermora::VoiceStretch>& stretches);
    void StopRequested();

protected:
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Builds on the thread, the document too unless only the voices of `paragraph` change.
    void Build(DecodedText text, SpeakableOptions options, std::optional<std::size_t> paragraph);
    void Show(std::shared_ptr<const Script> script, std::shared_ptr<QTextDocument> document,
              std::optional<std::size_t> paragraph);
    void SetBuilding(bool building);
    void GoToChapter(int row);
    void ShowVoiceMenu(const QPoint& at);
    QAction* AddVoiceAction(const QString& title, int number, CorrectedVoice voice, const std::string& character);
    void AddListenAction(const QString& title, const QString& shortcut, const std::function<void()>& listen);
    // The stretches [first, ...) as the preview reads them, up to `characters`.
    std::vector<VoiceStretch> StretchesFrom(std::size_t first, std::size_t characters) const;

    std::unique_ptr<Ui::ScriptView> ui;
    TextFind* find_;
    QList<QAction*> voiceActions_;
    QList<QAction*> characterActions_;
    QList<QAction*> listenActions_;
    bool building_ = false;
    bool documentShown_ = false; // the text of the last build started is shown, its voices aside
    // The number of the last build started: an older one, on the thread or landing, is dropped.
    std::shared_ptr<std::atomic<std::uint64_t>> latestBuild_ = std::make_shared<std::atomic<std::uint64_t>>(0);
    QThreadPool threads_; // last, so that it waits before the rest goes
};

} // namespace sermora
