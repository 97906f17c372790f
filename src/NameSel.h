#pragma once

#include "speakable/SpeakableText.h"

#include <QDialog>
#include <QStringList>

#include <memory>
#include <vector>

class QKeyEvent;
class QListWidget;
class QListWidgetItem;
class QShowEvent;

namespace sermora {

class ErrorBox;
class TStringList;

namespace Ui {
class TNSForm;
}

// The name sorting window: the document's male, unsorted and female names in three boxes side by
// side, four arrow buttons that move one name into a neighbouring box, a list below them that
// gives the name selected last a voice of its own, and "Сохранить", which writes the three boxes
// and the voices back to the lists the main window handed over. Closing hides the window; the
// main window opens it again with exec().
class TNSForm : public QDialog {
    Q_OBJECT

public:
    explicit TNSForm(ErrorBox& errorBox, QWidget* parent = nullptr);
    ~TNSForm() override;

    // Before each opening the main window hands over its three name lists and the voices of its
    // characters (names as the lists hold them); null while it has no document. The window
    // borrows them and never takes them over.
    void SetNameLists(TStringList* maleNames, TStringList* noSortedNames, TStringList* femaleNames,
                      std::vector<CharacterVoice>* characterVoices = nullptr);
    // The voices a name may be given, as the voice lists name them (UTF-8).
    void SetVoiceNames(const QStringList& names);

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
    // The name whose voice the voice list shows and sets: the one selected last, if it still is.
    void FollowSelection(QListWidget& box);
    void ShowVoiceOf(QListWidgetItem* item);
    void CBVoiceActivated(int index);

    std::unique_ptr<Ui::TNSForm> ui;
    ErrorBox& errorBox;

    TStringList* MaleNames = nullptr;
    TStringList* FemaleNames = nullptr;
    TStringList* NoSortedNames = nullptr;
    std::vector<CharacterVoice>* CharacterVoices = nullptr;
    QListWidgetItem* voiceItem_ = nullptr;

    // The window's own empty lists, which the three names refer to until the main window first
    // hands over its lists.
    std::unique_ptr<PlaceholderLists> placeholders;
};

} // namespace sermora
