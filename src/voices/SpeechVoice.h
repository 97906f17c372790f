#pragma once

#include <memory>
#include <string>

namespace sermora {

// The kinds of engine event a voice can report, as a set of flags. The catalogue asks for all of
// them and handles none: its only use of the request is that, being the first call, it connects.
enum SpeechVoiceEvents : int {
    SVEAllEvents = 0x83FE,
};

// One installed voice of the speech engine.
class ISpeechObjectToken {
public:
    virtual ~ISpeechObjectToken() = default;

    // The value of the voice's attribute `attributeName`, such as "Name". Values are UTF-8, the
    // encoding of speech-dispatcher and of the rest of the system; a 16-bit encoding would only
    // be converted there and back. Raises ESpeechError when the voice has no such attribute.
    virtual std::string GetAttribute(const std::string& attributeName) const = 0;
};

// A collection of voices, in the engine's order.
class ISpeechObjectTokens {
public:
    virtual ~ISpeechObjectTokens() = default;

    virtual int Count() const = 0;

    // The voice at `index`, counted from 0. The token is shared so that whoever lists it can keep
    // it after the collection is gone. Raises ESpeechError for an index outside the collection.
    virtual std::shared_ptr<ISpeechObjectToken> Item(int index) const = 0;
};

// The speech engine as the voice catalogue uses it. Every call may raise ESpeechError.
class ISpeechVoice {
public:
    virtual ~ISpeechVoice() = default;

    // Sets which events the engine is to report.
    virtual void SetEventInterests(SpeechVoiceEvents interests) = 0;

    // The installed voices that have all the required attributes, those with the optional ones
    // first; both empty means every installed voice.
    virtual std::unique_ptr<ISpeechObjectTokens> GetVoices(const std::string& requiredAttributes,
                                                           const std::string& optionalAttributes)
        = 0;
};

} // namespace sermora
