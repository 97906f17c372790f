#include "app/ErrorBox.h"

#include "app/ApplicationTitle.h"

#include <QApplication>
#include <QMessageBox>

namespace sermora {

void MessageErrorBox::Show(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(kApplicationTitle), text,
                    QMessageBox::Ok, QApplication::activeWindow());
    // Messages quote file names and voice tags, which may hold angle brackets: never rich text.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

} // namespace sermora
