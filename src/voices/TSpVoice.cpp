#include "voices/TSpVoice.h"

#include "voices/SpeechDispatcher.h"
#include "voices/SpeechError.h"
#include "voices/VoiceSelection.h"

#include <utility>
#include <vector>

namespace sermora {

namespace {

// A speech-dispatcher voice: its one attribute is its name.
class VoiceToken : public ISpeechObjectToken {
public:
    explicit VoiceToken(std::string name) : name_(std::move(name)) {}

    std::string GetAttribute(const std::string& attributeName) const override
    {
        if (attributeName != "Name")
            throw ESpeechError("Voice attribute not found: " + attributeName);
        return name_;
    }

private:
    std::string name_;
};

class VoiceTokens : public ISpeechObjectTokens {
public:
    void Add(std::shared_ptr<ISpeechObjectToken> token) { tokens_.push_back(std::move(token)); }

    int Count() const override { return static_cast<int>(tokens_.size()); }

    std::shared_ptr<ISpeechObjectToken> Item(int index) const override
    {
        if (index < 0 || index >= Count())
            throw ESpeechError("Voice index out of bounds (" + std::to_string(index) + ")");
        return tokens_[static_cast<std::size_t>(index)];
    }

private:
    std::vector<std::shared_ptr<ISpeechObjectToken>> tokens_;
};

} // namespace

TSpVoice::TSpVoice() : TSpVoice([] { return ConnectSpeechDispatcher(); }) {}

TSpVoice::TSpVoice(Connector connect) : connect_(std::move(connect)) {}

TSpVoice::~TSpVoice() = default;

SpeechService& TSpVoice::Service()
{
    if (!service_)
        service_ = connect_();
    return *service_;
}

void TSpVoice::SetEventInterests(SpeechVoiceEvents)
{
    // speech-dispatcher reports events only about messages it speaks, and nothing is ever given to
    // it to speak, so there is nothing to ask it for: the call only connects.
    Service();
}

std::unique_ptr<ISpeechObjectTokens> TSpVoice::GetVoices(const std::string& requiredAttributes,
                                                         const std::string& optionalAttributes)
{
    if (!requiredAttributes.empty() || !optionalAttributes.empty())
        throw ESpeechError("Voice attribute filters are not supported");
    SpeechService& service = Service();
    auto tokens = std::make_unique<VoiceTokens>();
    for (const std::string& module : service.OutputModules())
        for (SynthesisVoice& voice : CatalogueVoices(service.SynthesisVoices(module)))
            tokens->Add(std::make_shared<VoiceToken>(std::move(voice.name)));
    return tokens;
}

} // namespace sermora
