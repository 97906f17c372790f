#pragma once

#include "document/TextEncoding.h"
#include "speakable/SpeakableText.h"

#include <QString>

#include <memory>
#include <optional>

class QSettings;

namespace sermora {

// What the main window remembers between runs. The defaults are the window's first start.
struct WindowChoices {
    QString authorVoice; // as the voice list names it; empty or gone: the list's first entry
    QString speechVoice;
    std::optional<TextEncoding> encoding; // of the files opened; nothing: told from their bytes
    DialogueMode mode = DialogueMode::Exact;
    QString folder; // where the file dialogs open; empty: the home folder
};

// The program's settings, in the desktop's usual place for them, named after the application's
// organisation.
std::unique_ptr<QSettings> ProgramSettings();

WindowChoices ReadWindowChoices();
void WriteWindowChoices(const WindowChoices& choices);

} // namespace sermora
