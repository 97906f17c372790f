#pragma once

#include "document/DecodedText.h"

#include <memory>

namespace sermora {

class ErrorBox;
class FileDialogs;
class ISpeechVoice;
class SaveQuestion;
class TMForm;
class TNSForm;

// The running program: the document and the two windows, which reach each other through it.
// main() owns one; every test builds its own with a speech engine, file dialogs, an error box and
// a save question of its own.
class Sermora {
public:
    Sermora(ISpeechVoice& speechVoice, FileDialogs& fileDialogs, ErrorBox& errorBox, SaveQuestion& saveQuestion);
    ~Sermora();
    Sermora(const Sermora&) = delete;
    Sermora& operator=(const Sermora&) = delete;

    // Start-up: creates the main window, whose FormCreate runs while it is still hidden, then the
    // hidden name sorting window. The caller shows MForm and runs the event loop.
    void CreateWindows();

    // The document as it was read; none before the first load or after one that failed, and each
    // load replaces it. Processing works on copies, so it stays as read.
    std::unique_ptr<DecodedText> TextLines;
    std::unique_ptr<TMForm> MForm;
    // Declared after MForm, its parent, so that it goes first.
    std::unique_ptr<TNSForm> NSForm;

private:
    ISpeechVoice& speechVoice_;
    FileDialogs& fileDialogs_;
    ErrorBox& errorBox_;
    SaveQuestion& saveQuestion_;
};

} // namespace sermora
