#pragma once

#include "script/Script.h"

#include <QColor>
#include <QPlainTextEdit>

#include <cstddef>
#include <memory>
#include <vector>

namespace sermora {

// The colour a voice's stretches are shown in: by VoiceNumber, the author's, the speech voice's,
// the men's, the women's, then the characters' own in turn.
QColor VoiceColour(std::size_t voice);

// The script's text, a block a paragraph, each stretch in the colour of its voice, and in a
// margin on the left the name of the voice each paragraph changes to. Read-only, with a caret
// the keyboard moves. The coloured text of a long book is made on another thread by
// ScriptDocument and shown with ShowScript.
class ScriptTextEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit ScriptTextEdit(QWidget* parent = nullptr);
    ~ScriptTextEdit() override;

    // The text of `script` in `font`, each stretch coloured, for a ScriptTextEdit to show: made on
    // any thread, which it belongs to; moved to another, it may be shown there.
    static std::shared_ptr<QTextDocument> ScriptDocument(const Script& script, const QFont& font);

    // Shows `script` in `document`, ScriptDocument's of it, replacing what was shown, the caret at
    // the top.
    void ShowScript(std::shared_ptr<const Script> script, std::shared_ptr<QTextDocument> document);
    // Takes the script of the same text with other voices; the caret and the view stay, and the
    // colours of `paragraph` are redone.
    void ChangeVoices(std::shared_ptr<const Script> script, std::size_t paragraph);
    const Script* ShownScript() const { return script_.get(); }

    // The stretch under the caret, or none (the script's count of stretches).
    std::size_t StretchAtCaret() const;
    // The voices that the paragraphs of `block` change to, as the margin names them: each time
    // the voice differs from the one before it.
    QStringList VoiceChangesOf(int block) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Margin;
    // The stretches of a paragraph whose voice differs from the stretch's before.
    std::vector<const ScriptStretch*> VoiceChanges(std::size_t paragraph) const;
    void PaintMargin(QPaintEvent* event);
    void UpdateMargin(const QRect& rect, int dy);

    std::shared_ptr<const Script> script_;
    std::shared_ptr<QTextDocument> shown_; // the document of script_, once one is shown
    Margin* margin_;
};

} // namespace sermora
