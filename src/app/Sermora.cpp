#include "app/Sermora.h"

#include "MUnit.h"
#include "NameSel.h"

namespace sermora {

Sermora::Sermora(ISpeechVoice& speechVoice, FileDialogs& fileDialogs, ErrorBox& errorBox, SaveQuestion& saveQuestion)
    : speechVoice_(speechVoice), fileDialogs_(fileDialogs), errorBox_(errorBox), saveQuestion_(saveQuestion)
{
}

Sermora::~Sermora() = default;

void Sermora::CreateWindows()
{
    MForm = std::make_unique<TMForm>(*this, speechVoice_, fileDialogs_, errorBox_, saveQuestion_);
    NSForm = std::make_unique<TNSForm>(errorBox_, MForm.get());
}

} // namespace sermora
