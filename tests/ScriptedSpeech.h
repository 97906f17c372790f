#pragma once

// Speech engines played from a script, for the tests of the voice catalogue.

#include "voices/SpeechError.h"
#include "voices/SpeechVoice.h"
#include "voices/VoiceCatalogue.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sermora::test {

// What the scripted engine does: its voices' names (UTF-8) and where it fails.
struct EngineScript {
    std::vector<std::string> names{};
    // The connection fails with this text (the first call raises it) unless it is empty.
    std::string connectFailure{};
    // The n-th reading of a "Name" attribute (counted from 1) fails; 0: none does.
    int failingNameRead = 0;
};

// An engine that answers from an EngineScript and writes every call into `calls`.
class ScriptedVoice : public ISpeechVoice {
public:
    explicit ScriptedVoice(EngineScript script) : script_(std::move(script)) {}

    std::vector<std::string> calls;

    void SetEventInterests(SpeechVoiceEvents interests) override
    {
        calls.push_back("EventInterests " + std::to_string(interests));
        if (!script_.connectFailure.empty())
            throw ESpeechError(script_.connectFailure);
    }

    std::unique_ptr<ISpeechObjectTokens> GetVoices(const std::string& required,
                                                   const std::string& optional) override
    {
        calls.push_back("GetVoices '" + required + "' '" + optional + "'");
        return std::make_unique<Tokens>(*this);
    }

private:
    class Token : public ISpeechObjectToken {
    public:
        Token(ScriptedVoice& engine, std::string name) : engine_(engine), name_(std::move(name)) {}

        std::string GetAttribute(const std::string& attributeName) const override
        {
            engine_.calls.push_back("GetAttribute " + attributeName);
            if (++engine_.nameReads_ == engine_.script_.failingNameRead)
                throw ESpeechError("Name read failed");
            return name_;
        }

    private:
        ScriptedVoice& engine_;
        std::string name_;
    };

    class Tokens : public ISpeechObjectTokens {
    public:
        explicit Tokens(ScriptedVoice& engine) : engine_(engine) {}

        int Count() const override
        {
            engine_.calls.push_back("Count");
            return static_cast<int>(engine_.script_.names.size());
        }

        std::shared_ptr<ISpeechObjectToken> Item(int index) const override
        {
            engine_.calls.push_back("Item " + std::to_string(index));
            // A fresh token each time: only the lists keep it alive.
            const auto position = static_cast<std::size_t>(index);
            return std::make_shared<Token>(engine_, engine_.script_.names.at(position));
        }

    private:
        ScriptedVoice& engine_;
    };

    EngineScript script_;
    int nameReads_ = 0;
};

// A voice list that keeps what it is given, as the main window's combo boxes do.
class RecordedList : public VoiceList {
public:
    struct Item {
        std::string text;
        std::shared_ptr<ISpeechObjectToken> token;
    };

    std::vector<Item> items;
    int itemIndex = -1;

    void AddItem(const std::string& text, std::shared_ptr<ISpeechObjectToken> token) override
    {
        items.push_back({text, std::move(token)});
    }

    int Count() const override { return static_cast<int>(items.size()); }

    void SetItemIndex(int index) override { itemIndex = index; }

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const Item& item : items)
            texts.push_back(item.text);
        return texts;
    }
};

} // namespace sermora::test
