#pragma once

#include <QObject>
#include <QString>

class QLineEdit;
class QPlainTextEdit;

namespace sermora {

// Finding in a text box without a place in its window's layout: Ctrl+F anywhere in the window
// shows a field over the box's lower right corner; Enter or F3 selects the next place of the
// text typed, Shift+F3 the one before, from the caret on and round the end, case aside; Esc
// hides the field and gives the box the keyboard again.
class TextFind : public QObject {
    Q_OBJECT

public:
    explicit TextFind(QPlainTextEdit& box);

    void Open();
    // Selects the next place of `text` after the caret (before it when `backward`), going round
    // the end; false when the box holds none, leaving the caret where it was.
    bool Find(const QString& text, bool backward = false);
    QLineEdit& Field() { return *field_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FindTyped(bool backward);
    void PlaceField();

    QPlainTextEdit& box_;
    QLineEdit* field_;
};

} // namespace sermora
