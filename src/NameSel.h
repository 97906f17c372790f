#pragma once

#include <QDialog>

#include <memory>

class QKeyEvent;
class QListWidget;
class QShowEvent;

namespace sermora {

class ErrorBox;
class TStringList;

namespace Ui {
class TNSForm;
}

// The name sorting window: the document's male, unsorted and female names in three boxes side by
// side, four arrow buttons that move one name into a neighbouring box, and "Сохранить", which
// writes the male and female boxes back to the lists the main window handed over. Closing hides
// the window; the main window opens it again with exec().
class TNSForm : public QDialog {
    Q_OBJECT

public:
    explicit TNSForm(ErrorBox& box, QWidget* parent = nullptr);
    ~TNSForm() override;

    // Before each opening the main window hands over its three name lists; null while it has no
    // document. The window borrows them and never takes them over.
    void SetNameLists(TStringList* maleNames, TStringList* noSortedNames, TStringList* femaleNames);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct PlaceholderLists;

    void FormCreate();
    void FormShow();
    void BitBtn1Click();
    void BitBtn3Click();
    void BitBtn2Click();
    void BitBtn4Click();
    void Button1Click();

    void MoveSelectedName(QListWidget& source, QListWidget& target);

    std::unique_ptr<Ui::TNSForm> ui;
    ErrorBox& errorBox;

    TStringList* MaleNames = nullptr;
    TStringList* FemaleNames = nullptr;
    TStringList* NoSortedNames = nullptr;

    // The window's own empty lists, which the three names refer to until the main window first
    // hands over its lists.
    std::unique_ptr<PlaceholderLists> placeholders;
};

} // namespace sermora
