#include "app/FileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QRegularExpression>

#include <utility>

namespace sermora {

namespace {

// The file type of `dialog` that Qt's dialog names `selected`: with the patterns hidden, Qt names
// a type by the text it shows, without its pattern.
QString FileTypeNamed(const FileDialog& dialog, const QString& selected)
{
    for (const QString& fileType : dialog.FileTypes())
        if (fileType == selected || fileType.startsWith(selected + QStringLiteral(" (")))
            return fileType;
    return dialog.SelectedFileType();
}

} // namespace

FileDialog::FileDialog(FileDialogs& dialogs, Purpose purpose, QString title, QStringList fileTypes)
    : dialogs_(dialogs),
      purpose_(purpose),
      title_(std::move(title)),
      fileTypes_(std::move(fileTypes)),
      selectedFileType_(fileTypes_.value(0))
{
}

QString FileDialog::DefaultSuffixOf(const QString& fileType)
{
    static const QRegularExpression pattern(QStringLiteral("\\(\\*\\.([^ )]+)"));
    return pattern.match(fileType).captured(1);
}

QString FileDialog::InitialDir()
{
    return QDir::homePath();
}

bool FileDialog::Execute(QWidget* parent)
{
    std::optional<FileChoice> chosen = dialogs_.Run(*this, parent);
    if (!chosen)
        return false;
    fileName_ = std::move(chosen->fileName);
    if (fileTypes_.contains(chosen->fileType))
        selectedFileType_ = std::move(chosen->fileType);
    return true;
}

std::optional<FileChoice> QtFileDialogs::Run(const FileDialog& dialog, QWidget* parent)
{
    QFileDialog qtDialog(parent);
    qtDialog.setOption(QFileDialog::DontUseNativeDialog);
    qtDialog.setOption(QFileDialog::HideNameFilterDetails);
    const bool save = dialog.purpose() == FileDialog::Purpose::Save;
    qtDialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Any name is accepted: one that does not exist reaches the load and fails there with a
    // message that names it, and an existing file is replaced without a question.
    qtDialog.setFileMode(dialog.purpose() == FileDialog::Purpose::Folder ? QFileDialog::Directory : QFileDialog::AnyFile);
    qtDialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!dialog.Title().isEmpty())
        qtDialog.setWindowTitle(dialog.Title());
    qtDialog.setNameFilters(dialog.FileTypes());
    qtDialog.selectNameFilter(dialog.SelectedFileType());
    // A name typed without a suffix gets the one of the type selected when it is confirmed.
    qtDialog.setDefaultSuffix(FileDialog::DefaultSuffixOf(dialog.SelectedFileType()));
    QObject::connect(&qtDialog, &QFileDialog::filterSelected, &qtDialog, [&](const QString& selected) {
        qtDialog.setDefaultSuffix(FileDialog::DefaultSuffixOf(FileTypeNamed(dialog, selected)));
    });
    qtDialog.setDirectory(dialog.Folder().isEmpty() ? FileDialog::InitialDir() : dialog.Folder());
    if (!dialog.FileName().isEmpty())
        qtDialog.selectFile(dialog.FileName());
    if (qtDialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = qtDialog.selectedFiles();
    if (files.isEmpty())
        return std::nullopt;
    return FileChoice{files.first(), FileTypeNamed(dialog, qtDialog.selectedNameFilter())};
}

} // namespace sermora
