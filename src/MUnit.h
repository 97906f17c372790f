#pragma once

#include "app/FileDialog.h"
#include "document/TStringList.h"

#include <QString>
#include <QWidget>

#include <memory>

namespace sermora {

class ErrorBox;
class ISpeechVoice;
class Sermora;

namespace Ui {
class TMForm;
}

// The main window: the document's open, process and save commands and the two voice lists.
// Its handlers only decide the order of steps; the work belongs to the document, the dialogue
// passes and the voice catalogue. Every handler runs through RunGuarded, so a failure ends it
// with the error box and never reaches Qt's event loop.
class TMForm : public QWidget {
    Q_OBJECT

public:
    // Builds the window from its layout and runs FormCreate, all before the window is shown.
    // `program` holds the document and the name sorting window; the speech engine lists the
    // voices, the file dialogs and the error box talk to the user.
    TMForm(Sermora& program, ISpeechVoice& speechVoice, FileDialogs& fileDialogs, ErrorBox& errorBox,
           QWidget* parent = nullptr);
    ~TMForm() override;

public slots:
    void Button1Click();
    void BTnameClick();
    void Button2Click();
    void Button3Click();

private:
    void FormCreate();
    void LoadTextFile(const QString& fileName);

    std::unique_ptr<Ui::TMForm> ui;

    // The components beside the layout's controls, in the window's order.
    ISpeechVoice& SpVoice1;
    FileDialog OpenDialog1;
    FileDialog SaveDialog1;

    // The document's name lists, none until the first load; every load gives fresh empty ones.
    std::unique_ptr<TStringList> MaleNames;
    std::unique_ptr<TStringList> NoSortedNames;
    std::unique_ptr<TStringList> FemaleNames;

    Sermora& program_;
    ErrorBox& errorBox_;
};

} // namespace sermora
