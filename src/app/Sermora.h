#pragma once

#include "document/DecodedText.h"

#include <QString>

#include <memory>

namespace sermora {

class ErrorBox;
class FileDialogs;
class ISpeechVoice;
class SaveQuestion;
class SoundOutput;
class SpeechPreview;
class TMForm;
class TNSForm;

// The running program: the document, the two windows, which reach each other through it, and the
// preview that every window speaks with. main() owns one; every test builds its own with a speech
// engine, file dialogs, an error box, a save question and, where it listens, a sound output of its
// own.
class Sermora {
    // The sound device, unless one was given; before Preview, which plays on it.
    std::unique_ptr<SoundOutput> ownSoundOutput_;

public:
    // The preview plays on the sound device.
    Sermora(ISpeechVoice& speechVoice, FileDialogs& fileDialogs, ErrorBox& errorBox, SaveQuestion& saveQuestion);
    Sermora(ISpeechVoice& speechVoice, FileDialogs& fileDialogs, ErrorBox& errorBox, SaveQuestion& saveQuestion,
            SoundOutput& soundOutput);
    ~Sermora();
    Sermora(const Sermora&) = delete;
    Sermora& operator=(const Sermora&) = delete;

    // Start-up: creates the main window, whose FormCreate runs while it is still hidden and opens
    // `file` (a name given on the command line) or else asks for one, then the hidden name
    // sorting window. The caller shows MForm and runs the event loop.
    void CreateWindows(const QString& file = QString());

    // The document as it was read; none before the first load or after one that failed, and each
    // load replaces it. Processing works on copies, so it stays as read.
    std::unique_ptr<DecodedText> TextLines;
    // Speaks a stretch in a voice, for every window.
    std::unique_ptr<SpeechPreview> Preview;
    std::unique_ptr<TMForm> MForm;
    // Declared after MForm, its parent, so that it goes first.
    std::unique_ptr<TNSForm> NSForm;

private:
    Sermora(ISpeechVoice& speechVoice, FileDialogs& fileDialogs, ErrorBox& errorBox, SaveQuestion& saveQuestion,
            std::unique_ptr<SoundOutput> soundOutput);

    ISpeechVoice& speechVoice_;
    FileDialogs& fileDialogs_;
    ErrorBox& errorBox_;
    SaveQuestion& saveQuestion_;
};

} // namespace sermora
