#pragma once

#include "script/Script.h"

#include <QColor>
#include <QPlainTextEdit>

#include <cstddef>
#include <memory>
#include <vector>

namespace sermora {

class ScriptHighlighter;

// The colour a voice's stretches are shown in: by VoiceNumber, the author's, the speech voice's,
// the men's, the women's, then the characters' own in turn.
QColor VoiceColour(std::size_t voice);

// The script's text, a block a paragraph, each stretch in the colour of its voice, and in a
// margin on the left the name of the voice each paragraph changes to. Read-only, with a caret
// the keyboard moves.
class ScriptTextEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit ScriptTextEdit(QWidget* parent = nullptr);
    ~ScriptTextEdit() override;

    // Shows `script`, its text replacing the one shown, the caret at the top.
    void ShowScript(std::shared_ptr<const Script> script);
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
    Margin* margin_;
    ScriptHighlighter* highlighter_;
};

} // namespace sermora
