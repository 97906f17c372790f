/*
 * Lays a find field over a plain text box and searches the box's document from it. The window's
 * shortcuts and Enter in the field go through FindTyped, which calls Find with the field's text;
 * Find moves the box's caret onto the match. An event filter on the field and the box handles Esc
 * and keeps the field in its corner when the box is resized.
 */
#include "app/TextFind.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextCursor>
#include <QTextDocument>

namespace sermora {

// With the box as parent, the finder and the field go when the box does; the field floats over the
// box, outside any layout, and the shortcuts answer anywhere in the window.
TextFind::TextFind(QPlainTextEdit& box) : QObject(&box), box_(box), field_(new QLineEdit(&box))
{
    field_->setObjectName(box.objectName() + QStringLiteral("Find"));
    field_->setPlaceholderText(QStringLiteral("Найти"));
    field_->setClearButtonEnabled(true);
    field_->hide();
    field_->installEventFilter(this);
    box_.installEventFilter(this);
    connect(field_, &QLineEdit::returnPressed, this, [this] { FindTyped(false); });
    QWidget* window = box.window();
    connect(new QShortcut(QKeySequence::Find, window), &QShortcut::activated, this, &TextFind::Open);
    connect(new QShortcut(QKeySequence::FindNext, window), &QShortcut::activated, this, [this] { FindTyped(false); });
    connect(new QShortcut(QKeySequence::FindPrevious, window), &QShortcut::activated, this,
            [this] { FindTyped(true); });
}

void TextFind::Open()
{
    PlaceField();
    field_->show();
    field_->raise();
    field_->selectAll();
    field_->setFocus(Qt::ShortcutFocusReason);
}

bool TextFind::Find(const QString& text, bool backward)
{
    if (text.isEmpty())
        return false;
    const QTextDocument::FindFlags flags = backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    // With a match already selected, the search begins past that selection in the search's
    // direction, so repeated F3 steps on.
    QTextCursor found = box_.document()->find(text, box_.textCursor(), flags);
    if (found.isNull()) {
        // If no match remains before the end, the search runs again from the start, or from the
        // end when going backward.
        QTextCursor round(box_.document());
        round.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
        found = box_.document()->find(text, round, flags);
    }
    if (found.isNull())
        return false;
    box_.setTextCursor(found);
    box_.ensureCursorVisible();
    return true;
}

void TextFind::FindTyped(bool backward)
{
    if (field_->text().isEmpty()) {
        Open();
        return;
    }
    const bool found = Find(field_->text(), backward);
    // Red tells that the text is nowhere, with no box to close.
    field_->setStyleSheet(found ? QString() : QStringLiteral("QLineEdit { background: #f6d0d0; }"));
}

void TextFind::PlaceField()
{
    // The field is at most 260 pixels wide, or half of a narrower box: a box 400 wide gives 200.
    const int width = std::min(260, box_.width() / 2);
    const QSize size(width, field_->sizeHint().height());
    const QRect area = box_.viewport()->geometry();
    field_->setGeometry(area.right() - size.width() - 4, area.bottom() - size.height() - 4, size.width(), size.height());
}

bool TextFind::eventFilter(QObject* watched, QEvent* event)
{
    // Esc in the field is the field's, before any command of the window bound to it.
    if (watched == field_ && event->type() == QEvent::ShortcutOverride
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Accepting the override makes Qt deliver Esc to the field as a key press rather than to a
        // window shortcut.
        event->accept();
        return true;
    }
    if (watched == field_ && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        field_->hide();
        box_.setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (watched == &box_ && event->type() == QEvent::Resize && field_->isVisible())
        PlaceField();
    return QObject::eventFilter(watched, event);
}

} // namespace sermora
