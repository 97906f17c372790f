#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace sermora {

class FileDialogs;

// A file dialog of the main window: what it is set up with, and the name last confirmed in it,
// which it offers again the next time it opens.
class FileDialog {
public:
    enum class Purpose { Open, Save };

    // `title` empty: Qt's own title for a dialog of that purpose.
    FileDialog(FileDialogs& dialogs, Purpose purpose, QString title);

    // Shows the dialog modally over `parent`. On a confirmation the chosen full path becomes
    // FileName() and true is returned; a cancel changes nothing and returns false.
    bool Execute(QWidget* parent);

    Purpose purpose() const { return purpose_; }
    const QString& Title() const { return title_; }
    const QString& FileName() const { return fileName_; }

    // One file type, shown as "txt"; a typed name without a suffix gets ".txt".
    static QString Filter() { return QStringLiteral("txt (*.txt)"); }
    static QString DefaultExt() { return QStringLiteral("txt"); }
    // Where a dialog without a name to offer opens: the user's home folder.
    static QString InitialDir();

private:
    FileDialogs& dialogs_;
    Purpose purpose_;
    QString title_;
    QString fileName_;
};

// Runs file dialogs for the windows. The program runs Qt's own dialog; tests answer in its place.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    // Shows a modal dialog set up as `dialog` says, offering dialog.FileName() when it is not
    // empty. Returns the confirmed full path, or nothing when the user cancels.
    virtual std::optional<QString> Run(const FileDialog& dialog, QWidget* parent) = 0;
};

// Qt's own file dialog, the same on every desktop: the platform's dialogs differ in how they
// treat a missing file, an existing one and a name without a suffix.
class QtFileDialogs final : public FileDialogs {
public:
    std::optional<QString> Run(const FileDialog& dialog, QWidget* parent) override;
};

} // namespace sermora
