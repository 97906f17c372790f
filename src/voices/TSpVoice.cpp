/*
 * Presents speech-dispatcher's voices through the ISpeechVoice interface that the voice catalogue
 * uses. TSpVoice connects lazily through its Connector on the first call that needs the service.
 * GetVoices then walks each output module and passes that module's voices through CatalogueVoices,
 * wrapping each result in a VoiceToken. A token answers attribute queries from its voice, its
 * module and, for espeak-ng only, a gender found through EspeakVoices. VoiceTokens keeps the
 * tokens in order and checks indices.
 */
#include "voices/TSpVoice.h"

#include "voices/EspeakVoices.h"
#include "voices/SpeechDispatcher.h"
#include "voices/SpeechError.h"
#include "voices/VoiceSelection.h"

#include <optional>
#include <utility>
#include <vector>

namespace sermora {

namespace {

// The gender of a voice where its engine tells it: espeak-ng does, through its own library.
std::string GenderOf(const std::string& module, const SynthesisVoice& voice)
{
    // Other modules give "". A token whose gender is empty has no Gender attribute at all, so
    // asking for one raises rather than returning an empty string.
    if (module != "espeak-ng")
        return "";
    const std::optional<EngineVoice> engineVoice = EspeakVoices::Installed().Find(voice);
    if (!engineVoice || engineVoice->gender == VoiceGender::Unknown)
        return "";
    return engineVoice->gender == VoiceGender::Female ? "Female" : "Male";
}

// A speech-dispatcher voice, as TSpVoice describes its attributes.
class VoiceToken : public ISpeechObjectToken {
public:
    VoiceToken(SynthesisVoice voice, std::string module, std::string gender)
        : voice_(std::move(voice)), module_(std::move(module)), gender_(std::move(gender))
    {
    }

    std::string GetAttribute(const std::string& attributeName) const override
    {
        if (attributeName == "Name")
            return voice_.name;
        if (attributeName == "Language")
            return voice_.language;
        if (attributeName == "Module")
            return module_;
        if (attributeName == "Gender" && !gender_.empty())
            return gender_;
        throw ESpeechError("Voice attribute not found: " + attributeName);
    }

private:
    SynthesisVoice voice_;
    std::string module_;
    std::string gender_;
};

class VoiceTokens : public ISpeechObjectTokens {
public:
    void Add(std::shared_ptr<ISpeechObjectToken> token) { tokens_.push_back(std::move(token)); }

    int Count() const override { return static_cast<int>(tokens_.size()); }

    std::shared_ptr<ISpeechObjectToken> Item(int index) const override
    {
        // index is an int, like Count's result, so negative values are refused along with those at
        // or past the end.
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
    // service_ is assigned only when connect_ returns, so a failed connection leaves it empty and
    // the next call tries again.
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
    // Any filter is refused rather than ignored, so a caller never receives an unfiltered list as
    // if it were filtered.
    if (!requiredAttributes.empty() || !optionalAttributes.empty())
        throw ESpeechError("Voice attribute filters are not supported");
    SpeechService& service = Service();
    auto tokens = std::make_unique<VoiceTokens>();
    // Tokens follow the service's order, grouped by module in the order OutputModules returns.
    for (const std::string& module : service.OutputModules())
        for (const SynthesisVoice& voice : CatalogueVoices(service.SynthesisVoices(module)))
            tokens->Add(std::make_shared<VoiceToken>(voice, module, GenderOf(module, voice)));
    return tokens;
}

} // namespace sermora
