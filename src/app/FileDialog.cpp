#include "app/FileDialog.h"

#include <QDir>
#include <QFileDialog>

#include <utility>

namespace sermora {

FileDialog::FileDialog(FileDialogs& dialogs, Purpose purpose, QString title)
    : dialogs_(dialogs), purpose_(purpose), title_(std::move(title))
{
}

QString FileDialog::InitialDir()
{
    return QDir::homePath();
}

bool FileDialog::Execute(QWidget* parent)
{
    std::optional<QString> chosen = dialogs_.Run(*this, parent);
    if (!chosen)
        return false;
    fileName_ = std::move(*chosen);
    return true;
}

std::optional<QString> QtFileDialogs::Run(const FileDialog& dialog, QWidget* parent)
{
    QFileDialog qtDialog(parent);
    qtDialog.setOption(QFileDialog::DontUseNativeDialog);
    qtDialog.setOption(QFileDialog::HideNameFilterDetails);
    const bool save = dialog.purpose() == FileDialog::Purpose::Save;
    qtDialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Any name is accepted: one that does not exist reaches the load and fails there with a
    // message that names it, and an existing file is replaced without a question.
    qtDialog.setFileMode(QFileDialog::AnyFile);
    qtDialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!dialog.Title().isEmpty())
        qtDialog.setWindowTitle(dialog.Title());
    qtDialog.setNameFilter(FileDialog::Filter());
    qtDialog.setDefaultSuffix(FileDialog::DefaultExt());
    qtDialog.setDirectory(FileDialog::InitialDir());
    if (!dialog.FileName().isEmpty())
        qtDialog.selectFile(dialog.FileName());
    if (qtDialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = qtDialog.selectedFiles();
    if (files.isEmpty())
        return std::nullopt;
    return files.first();
}

} // namespace sermora
