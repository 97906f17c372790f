/*
 * Shows a script read-only, each stretch of text coloured by its voice, with a left margin naming
 * where the voice changes. ScriptDocument builds a document whose blocks match the script's
 * paragraphs one to one; ShowScript shows it with its script, and ChangeVoices recolours one
 * paragraph after the voices change. The margin widget paints through PaintMargin and follows the
 * text's updateRequest signal. Block numbers serve as paragraph indexes throughout, so blocks and
 * paragraphs must stay in step.
 */
#include "app/ScriptTextEdit.h"

#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <array>

namespace sermora {

namespace {

// Margin width in pixels, shared by the viewport margin, the margin widget's geometry and the room
// for voice names.
constexpr int kMarginWidth = 140;

// Colours `block`, a paragraph, by its stretches as `script` gives them, as a highlighter would,
// the text itself left as it is.
void ColourParagraph(const QTextBlock& block, const Script& script)
{
    const auto paragraph = static_cast<std::size_t>(block.blockNumber());
    // Paragraph p's stretches are indexes firstStretch[p] up to firstStretch[p + 1], so a block
    // past the end of that table stays uncoloured.
    if (paragraph + 1 >= script.firstStretch.size())
        return;
    QList<QTextLayout::FormatRange> colours;
    for (std::size_t i = script.firstStretch[paragraph]; i < script.firstStretch[paragraph + 1]; ++i) {
        const ScriptStretch& stretch = script.stretches[i];
        QTextCharFormat format;
        format.setForeground(VoiceColour(stretch.voice));
        colours.append({static_cast<int>(stretch.from), static_cast<int>(stretch.length), format});
    }
    block.layout()->setFormats(colours);
}

} // namespace

QColor VoiceColour(std::size_t voice)
{
    // Dark enough to read on white, apart enough to tell at a glance.
    static const std::array<QColor, 10> colours = {
        QColor(0x30, 0x30, 0x30), QColor(0x1f, 0x5f, 0xbf), QColor(0x1a, 0x7f, 0x37), QColor(0xb3, 0x26, 0x1e),
        QColor(0x82, 0x50, 0xdf), QColor(0xbc, 0x4c, 0x00), QColor(0x0a, 0x7d, 0x8c), QColor(0x9a, 0x67, 0x00),
        QColor(0xbf, 0x39, 0x89), QColor(0x57, 0x60, 0x6a),
    };
    if (voice < colours.size())
        return colours[voice];
    // Past the tenth voice the colours from index 4 on repeat: voice 10 gets colour 4, voice 11
    // colour 5, voice 16 colour 4 again; the first four are never reused.
    return colours[4 + (voice - 4) % (colours.size() - 4)];
}

class ScriptTextEdit::Margin : public QWidget {
public:
    // Parented to the edit, so it goes with it; resizeEvent places it.
    explicit Margin(ScriptTextEdit& edit) : QWidget(&edit), edit_(edit) {}
    QSize sizeHint() const override { return {kMarginWidth, 0}; }

protected:
    void paintEvent(QPaintEvent* event) override { edit_.PaintMargin(event); }

private:
    ScriptTextEdit& edit_;
};

ScriptTextEdit::ScriptTextEdit(QWidget* parent) : QPlainTextEdit(parent), margin_(new Margin(*this))
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Shifts the text right by the margin, leaving room for the margin widget on the left.
    setViewportMargins(kMarginWidth, 0, 0, 0);
    // updateRequest comes on each scroll and repaint of the viewport; UpdateMargin keeps the
    // margin in step with it.
    connect(this, &QPlainTextEdit::updateRequest, this, &ScriptTextEdit::UpdateMargin);
}

ScriptTextEdit::~ScriptTextEdit()
{
    // The document shown is let go of before it goes.
    setDocument(nullptr);
}

std::shared_ptr<QTextDocument> ScriptTextEdit::ScriptDocument(const Script& script, const QFont& font)
{
    auto document = std::make_shared<QTextDocument>();
    // QPlainTextEdit works only with documents laid out by QPlainTextDocumentLayout; the layout is
    // parented to the document.
    document->setDocumentLayout(new QPlainTextDocumentLayout(document.get()));
    document->setDefaultFont(font);
    document->setUndoRedoEnabled(false);
    // A paragraph separator would start a block of its own and put the blocks out of step with
    // the paragraphs; a space keeps the places of the characters.
    QString text = QString::fromStdString(script.text);
    text.replace(QChar::ParagraphSeparator, QLatin1Char(' '));
    document->setPlainText(text);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        ColourParagraph(block, script);
    return document;
}

void ScriptTextEdit::ShowScript(std::shared_ptr<const Script> script, std::shared_ptr<QTextDocument> document)
{
    script_ = std::move(script);
    // The widget does not own the document: shown_ keeps it alive, and is replaced only after the
    // widget has switched, so the old document outlives its use.
    setDocument(document.get());
    shown_ = std::move(document);
    moveCursor(QTextCursor::Start);
    margin_->update();
}

void ScriptTextEdit::ChangeVoices(std::shared_ptr<const Script> script, std::size_t paragraph)
{
    script_ = std::move(script);
    // Only the changed paragraph is recoloured, and markContentsDirty has it laid out and
    // repainted again.
    const QTextBlock block = document()->findBlockByNumber(static_cast<int>(paragraph));
    if (block.isValid()) {
        ColourParagraph(block, *script_);
        document()->markContentsDirty(block.position(), block.length());
    }
    margin_->update();
}

std::size_t ScriptTextEdit::StretchAtCaret() const
{
    // With no script shown the caret is in stretch 0.
    if (!script_)
        return 0;
    const QTextCursor caret = textCursor();
    return script_->StretchAt(static_cast<std::size_t>(caret.blockNumber()),
                              static_cast<std::size_t>(caret.positionInBlock()));
}

std::vector<const ScriptStretch*> ScriptTextEdit::VoiceChanges(std::size_t paragraph) const
{
    std::vector<const ScriptStretch*> changes;
    // Nothing for a paragraph outside the script, or when no script is shown.
    if (!script_ || paragraph + 1 >= script_->firstStretch.size())
        return changes;
    const std::size_t first = script_->firstStretch[paragraph];
    // The first stretch of the script names its voice whatever it is.
    std::size_t before = first == 0 ? script_->voices.size() : script_->stretches[first - 1].voice;
    // A stretch counts only when its voice differs from the stretch before, which may end the
    // previous paragraph: a paragraph that goes on in the same voice lists no change.
    for (std::size_t i = first; i < script_->firstStretch[paragraph + 1]; ++i) {
        const ScriptStretch& stretch = script_->stretches[i];
        if (stretch.voice != before)
            changes.push_back(&stretch);
        before = stretch.voice;
    }
    return changes;
}

QStringList ScriptTextEdit::VoiceChangesOf(int block) const
{
    QStringList names;
    // VoiceChanges is empty without a script, so script_ is read only when set.
    for (const ScriptStretch* change : VoiceChanges(static_cast<std::size_t>(block)))
        names << QString::fromStdString(script_->voices[change->voice]);
    return names;
}

void ScriptTextEdit::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    const QRect area = contentsRect();
    // Keeps the margin at the left of the contents, full height, over the space setViewportMargins
    // left.
    margin_->setGeometry(QRect(area.left(), area.top(), kMarginWidth, area.height()));
}

void ScriptTextEdit::UpdateMargin(const QRect& rect, int dy)
{
    // On a scroll the painted margin moves with the text by dy pixels; otherwise only the strip
    // that changed is repainted.
    if (dy != 0)
        margin_->scroll(0, dy);
    else
        margin_->update(0, rect.y(), margin_->width(), rect.height());
}

void ScriptTextEdit::PaintMargin(QPaintEvent* event)
{
    QPainter painter(margin_);
    // The background is painted even without a script, so an empty edit shows a plain margin.
    painter.fillRect(event->rect(), palette().color(QPalette::AlternateBase));
    if (!script_)
        return;
    // Four pixels are left at each side of the names.
    const int width = kMarginWidth - 8;
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF shape = blockBoundingGeometry(block).translated(contentOffset());
        // Blocks are visited from the first visible one down, stopping at the first below the area
        // to paint.
        if (shape.top() > event->rect().bottom())
            break;
        if (!block.isVisible() || shape.bottom() < event->rect().top())
            continue;
        // Each change of voice at the height of the line it happens in, in the voice's colour;
        // the changes of one line after each other.
        const QTextLayout& layout = *block.layout();
        int line = -1;
        int x = 0;
        for (const ScriptStretch* change : VoiceChanges(static_cast<std::size_t>(block.blockNumber()))) {
            // The line holding the stretch's first character; a stretch whose line is not laid out
            // is skipped.
            const QTextLine at = layout.lineForTextPosition(static_cast<int>(change->from));
            if (!at.isValid())
                continue;
            QString name = QString::fromStdString(script_->voices[change->voice]);
            // Changes to A and B on one line: "A" is drawn at x 4, then ", B" right after A's
            // width.
            if (at.lineNumber() == line) {
                name.prepend(QStringLiteral(", "));
            } else {
                line = at.lineNumber();
                x = 4;
            }
            // Once a line's names reach the width, its further changes are not drawn.
            if (x >= width)
                continue;
            const QRect place(x, static_cast<int>(shape.top() + at.y()), width - x, static_cast<int>(at.height()));
            painter.setPen(VoiceColour(change->voice));
            // Cut with an ellipsis to what is left of the line, and x then moves by the width of
            // the text as drawn.
            name = fontMetrics().elidedText(name, Qt::ElideRight, place.width());
            painter.drawText(place, Qt::AlignLeft | Qt::AlignVCenter, name);
            x += fontMetrics().horizontalAdvance(name);
        }
    }
}

} // namespace sermora
