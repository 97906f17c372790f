#include "app/ErrorBox.h"

#include "app/ApplicationTitle.h"

#include <QApplication>
#include <QMessageBox>

namespace sermora {
namespace {

void ShowBox(QMessageBox::Icon icon, const QString& text)
{
    QMessageBox box(icon, QString::fromUtf8(kApplicationTitle), text,
                    QMessageBox::Ok, QApplication::activeWindow());
    // Messages quote file names and voice tags, which may hold angle brackets: never rich text.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

} // namespace

void MessageErrorBox::Show(const QString& text) { ShowBox(QMessageBox::Critical, text); }

void MessageErrorBox::ShowWarning(const QString& text) { ShowBox(QMessageBox::Warning, text); }

} // namespace sermora
