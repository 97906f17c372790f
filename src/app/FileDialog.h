#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

class QWidget;

namespace sermora {

class FileDialogs;

// A file dialog of the main window: what it is set up with, and the name and file type last
// confirmed in it, which it offers again the next time it opens.
class FileDialog {
public:
    // Open and Save ask for a file, Folder for a folder, which need not exist yet.
    enum class Purpose { Open, Save, Folder };

    // `title` empty: Qt's own title for a dialog of that purpose. `fileTypes` are name filters
    // such as "txt (*.txt)", the first selected until another one is confirmed.
    FileDialog(FileDialogs& dialogs, Purpose purpose, QString title,
               QStringList fileTypes = {QStringLiteral("txt (*.txt)")});

    // Shows the dialog modally over `parent`. On a confirmation the chosen full path becomes
    // FileName(), the type selected SelectedFileType(), and true is returned; a cancel changes
    // nothing and returns false.
    bool Execute(QWidget* parent);

    Purpose purpose() const { return purpose_; }
    const QString& Title() const { return title_; }
    const QString& FileName() const { return fileName_; }
    // The full path the dialog offers the next time it opens, until one is confirmed.
    void Offer(QString fileName) { fileName_ = std::move(fileName); }
    const QStringList& FileTypes() const { return fileTypes_; }
    const QString& SelectedFileType() const { return selectedFileType_; }
    // Selects one of FileTypes() for the next time the dialog opens; another text changes nothing.
    void SelectFileType(const QString& fileType)
    {
        if (fileTypes_.contains(fileType))
            selectedFileType_ = fileType;
    }

    // Where the dialog opens while it has no name to offer; empty: InitialDir().
    const QString& Folder() const { return folder_; }
    void SetFolder(QString folder) { folder_ = std::move(folder); }

    // The suffix a typed name without one gets for a file type: "txt" for "txt (*.txt)".
    static QString DefaultSuffixOf(const QString& fileType);
    // Where a dialog opens the first time: the user's home folder.
    static QString InitialDir();

private:
    FileDialogs& dialogs_;
    Purpose purpose_;
    QString title_;
    QStringList fileTypes_;
    QString selectedFileType_;
    QString fileName_;
    QString folder_;
};

// What the user confirmed in a file dialog.
struct FileChoice {
    QString fileName; // full path
    QString fileType; // one of the dialog's FileTypes()
};

// Runs file dialogs for the windows. The program runs Qt's own dialog; tests answer in its place.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    // Shows a modal dialog set up as `dialog` says, offering dialog.FileName() when it is not
    // empty and its selected file type. Returns what was confirmed, or nothing when the user
    // cancels.
    virtual std::optional<FileChoice> Run(const FileDialog& dialog, QWidget* parent) = 0;
};

// Qt's own file dialog, the same on every desktop: the platform's dialogs differ in how they
// treat a missing file, an existing one and a name without a suffix.
class QtFileDialogs final : public FileDialogs {
public:
    std::optional<FileChoice> Run(const FileDialog& dialog, QWidget* parent) override;
};

} // namespace sermora
