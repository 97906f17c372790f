#include "app/Sermora.h"

#include "MUnit.h"
#include "NameSel.h"

namespace sermora {

Sermora::Sermora(ISpeechVoice& speechVoice, FileDialogs& fileDialogs, ErrorBox& errorBox)
    : speechVoice_(speechVoice), fileDialogs_(fileDialogs), errorBox_(errorBox)
{
}

Sermora::~Sermora() = default;

void Sermora::CreateWindows()
{
    MForm = std::make_unique<TMForm>(*this, speechVoice_, fileDialogs_, errorBox_);
    NSForm = std::make_unique<TNSForm>(errorBox_, MForm.get());
}

} // namespace sermora
