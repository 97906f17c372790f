/*
 * Puts the program object together. The public constructor makes a QtSoundOutput for the
 * constructor that takes ownership, which delegates to the one taking a reference, so Preview is
 * built on the output in one place. CreateWindows then makes the main window and the name window
 * beneath it.
 */
#include "app/Sermora.h"

#include "MUnit.h"
#include "NameSel.h"
#include "app/QtSoundOutput.h"
#include "app/SpeechPreview.h"

namespace sermora {

Sermora::Sermora(ISpeechVoice& speechVoice, FileDialogs& fileDialogs, ErrorBox& errorBox, SaveQuestion& saveQuestion)
    : Sermora(speechVoice, fileDialogs, errorBox, saveQuestion, std::make_unique<QtSoundOutput>())
{
}

Sermora::Sermora(ISpeechVoice& speechVoice, FileDialogs& fileDialogs, ErrorBox& errorBox, SaveQuestion& saveQuestion,
                 std::unique_ptr<SoundOutput> soundOutput)
    : Sermora(speechVoice, fileDialogs, errorBox, saveQuestion, *soundOutput)
{
    // Moved in only after the delegated constructor has built Preview on *soundOutput. The object
    // itself stays where it is, so Preview's reference to it still holds.
    ownSoundOutput_ = std::move(soundOutput);
}

Sermora::Sermora(ISpeechVoice& speechVoice, FileDialogs& fileDialogs, ErrorBox& errorBox, SaveQuestion& saveQuestion,
                 SoundOutput& soundOutput)
    : Preview(std::make_unique<SpeechPreview>(soundOutput)),
      speechVoice_(speechVoice), fileDialogs_(fileDialogs), errorBox_(errorBox), saveQuestion_(saveQuestion)
{
}

Sermora::~Sermora() = default;

void Sermora::CreateWindows(const QString& file)
{
    MForm = std::make_unique<TMForm>(*this, speechVoice_, fileDialogs_, errorBox_, saveQuestion_, file);
    // Made after MForm, its parent, which must exist by then.
    NSForm = std::make_unique<TNSForm>(errorBox_, MForm.get());
}

} // namespace sermora
