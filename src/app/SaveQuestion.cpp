/*
 * Asks the save-or-discard question in a modal message box and maps the button clicked to an
 * Answer.
 */
#include "app/SaveQuestion.h"

#include "app/ApplicationTitle.h"

#include <QMessageBox>
#include <QPushButton>

namespace sermora {

SaveQuestion::Answer MessageSaveQuestion::Ask(QWidget* parent)
{
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(kApplicationTitle),
                    QStringLiteral("Сохранить изменения?"), QMessageBox::NoButton, parent);
    QPushButton* save = box.addButton(QStringLiteral("Сохранить"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QStringLiteral("Не сохранять"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
    // Enter picks Save and Escape picks Cancel; any ending other than a click on Save or Discard
    // falls through to Cancel.
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return Answer::Save;
    if (box.clickedButton() == discard)
        return Answer::Discard;
    return Answer::Cancel;
}

} // namespace sermora
