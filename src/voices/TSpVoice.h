#pragma once

#include "voices/SpeechService.h"
#include "voices/SpeechVoice.h"

#include <functional>
#include <memory>
#include <string>

namespace sermora {

// The connection to the speech engine. It is not connected when created; its first call connects
// and it stays connected until it is destroyed.
//
// Its voices are, for each output module in the service's order, those CatalogueVoices lists. A
// voice's "Name" is the name speech-dispatcher selects it by, its "Language" and "Module" are as
// the service lists it, and its "Gender", "Female" or "Male", is there where the engine tells it
// (espeak-ng does).
class TSpVoice : public ISpeechVoice {
public:
    // Makes the connection; raises ESpeechError when it cannot.
    using Connector = std::function<std::unique_ptr<SpeechService>()>;

    // Connects to speech-dispatcher at its usual address (SPEECHD_ADDRESS when set), starting the
    // service when none is running there; connecting and the listing must end within 10 s.
    TSpVoice();
    explicit TSpVoice(Connector connect);
    ~TSpVoice() override;

    TSpVoice(const TSpVoice&) = delete;
    TSpVoice& operator=(const TSpVoice&) = delete;

    void SetEventInterests(SpeechVoiceEvents interests) override;

    // Only the whole list is offered: any attribute filter raises ESpeechError.
    std::unique_ptr<ISpeechObjectTokens> GetVoices(const std::string& requiredAttributes,
                                                   const std::string& optionalAttributes) override;

private:
    SpeechService& Service();

    Connector connect_;
    std::unique_ptr<SpeechService> service_;
};

} // namespace sermora
