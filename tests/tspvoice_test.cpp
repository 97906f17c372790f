/*
 * Tests TSpVoice against a speech service played from a ServiceScript. ScriptedService answers
 * OutputModules and SynthesisVoices from the script's modules. ConnectTo gives TSpVoice a
 * connector that counts each connection it makes. The tests check that the connection is made on
 * first use and kept until the voice is destroyed. They also check the order in which voices are
 * listed, how the voice lists are filled, how connection and query failures reach the caller as
 * ESpeechError, and what attributes a voice token reports.
 */
#include "ScriptedSpeech.h"

#include "voices/SpeechError.h"
#include "voices/TSpVoice.h"

#include <gtest/gtest.h>

#include <map>

namespace sermora::test {
namespace {

using Voices = std::vector<SynthesisVoice>;
using Names = std::vector<std::string>;

// The speech service as a script: its modules with their voices. It counts the connections made
// to it and notes when it is let go.
struct ServiceScript {
    // Each module name is paired with its voices, and OutputModules reports the modules in this
    // order.
    std::vector<std::pair<std::string, Voices>> modules;
    // Incremented by the connector from ConnectTo, once each time TSpVoice connects.
    int connections = 0;
    // Set by ScriptedService's destructor, so a test can see when TSpVoice lets its connection go.
    bool released = false;
};

// Holds the script by reference and answers from it, so the script must outlive every
// ScriptedService made from it.
class ScriptedService : public SpeechService {
public:
    explicit ScriptedService(ServiceScript& script) : script_(script) {}
    ~ScriptedService() override { script_.released = true; }

    std::vector<std::string> OutputModules() override
    {
        std::vector<std::string> names;
        for (const auto& module : script_.modules)
            names.push_back(module.first);
        return names;
    }

    // Searches the modules by name. An unknown module throws ESpeechError rather than returning an
    // empty list, so a caller cannot mistake it for a module without voices.
    std::vector<SynthesisVoice> SynthesisVoices(const std::string& module) override
    {
        for (const auto& [name, voices] : script_.modules)
            if (name == module)
                return voices;
        throw ESpeechError("No such module: " + module);
    }

private:
    ServiceScript& script_;
};

// The lambda captures the script by reference, so a TSpVoice holding it must not outlive the
// script. Each call counts one connection and returns a new ScriptedService.
TSpVoice::Connector ConnectTo(ServiceScript& script)
{
    return [&script]() -> std::unique_ptr<SpeechService> {
        ++script.connections;
        return std::make_unique<ScriptedService>(script);
    };
}

class TSpVoiceTest : public ::testing::Test {
protected:
    // There are two modules. espeak-ng has two English and two Russian voices, with the variant in
    // the third field. rhvoice has one en-US voice and two Russian voices.
    ServiceScript service{{{"espeak-ng",
                            {{"English", "en", "none"},
                             {"English+Max", "en", "Max"},
                             {"Russian", "ru", "none"},
                             {"Russian+Alicia", "ru", "Alicia"}}},
                           {"rhvoice",
                            {{"slt", "en-US", "none"},
                             {"Anna", "ru", "none"},
                             {"Elena", "ru", "none"}}}}};
};

TEST_F(TSpVoiceTest, ConnectsOnFirstUseOnlyAndHoldsTheConnectionUntilDestroyed)
{
    {
        // Constructing the voice only stores the connector, so nothing has connected yet.
        TSpVoice voice(ConnectTo(service));
        EXPECT_EQ(service.connections, 0);

        voice.SetEventInterests(SVEAllEvents);
        EXPECT_EQ(service.connections, 1);

        // Later calls of either kind reuse the connection made above, so the count stays at one.
        voice.GetVoices("", "");
        voice.SetEventInterests(SVEAllEvents);
        EXPECT_EQ(service.connections, 1);
        EXPECT_FALSE(service.released);
    }
    // Leaving the scope destroys the voice, and that destroys the service it held.
    EXPECT_TRUE(service.released);
}

TEST_F(TSpVoiceTest, ListsEachModuleRussianVoicesFirstThenOtherLanguages)
{
    TSpVoice voice(ConnectTo(service));

    // Modules keep script order, and within each module the Russian voices come first in script
    // order. For rhvoice this puts Anna and Elena before slt.
    EXPECT_EQ(InstalledVoiceNames(voice),
              (Names{"Russian", "Russian+Alicia", "English", "Anna", "Elena", "slt"}));
}

TEST_F(TSpVoiceTest, FillsTheVoiceListsWithTheNamesThatSelectTheVoices)
{
    TSpVoice voice(ConnectTo(service));
    RecordedList author;
    RecordedList speech;

    FillVoiceLists(voice, author, speech);

    EXPECT_EQ(author.Texts(), speech.Texts());
    // Six entries are expected, and each item's text is the voice's name as the service gives it.
    ASSERT_EQ(author.Count(), 6);
    EXPECT_EQ(author.items[1].text, "Russian+Alicia");
    // After filling, both lists select their first entry.
    EXPECT_EQ(author.itemIndex, 0);
    EXPECT_EQ(speech.itemIndex, 0);
}

TEST_F(TSpVoiceTest, ConnectionFailureReachesTheCaller)
{
    // The connector throws, as a refused connection would. FillVoiceLists must let the error
    // through and add nothing to either list.
    TSpVoice voice([]() -> std::unique_ptr<SpeechService> {
        throw ESpeechError("Cannot connect, ClassID: unix_socket:/nowhere");
    });
    RecordedList author;
    RecordedList speech;

    EXPECT_THROW(FillVoiceLists(voice, author, speech), ESpeechError);
    EXPECT_EQ(author.Count(), 0);
    EXPECT_EQ(speech.Count(), 0);
}

TEST_F(TSpVoiceTest, RejectsWhatSpeechDispatcherCannotAnswer)
{
    TSpVoice voice(ConnectTo(service));
    // A request with a language or gender requirement throws instead of returning a filtered or
    // empty collection.
    EXPECT_THROW(voice.GetVoices("Language=419", ""), ESpeechError);
    EXPECT_THROW(voice.GetVoices("", "Gender=Female"), ESpeechError);

    const std::unique_ptr<ISpeechObjectTokens> voices = voice.GetVoices("", "");
    // Indexes are checked at both ends: both -1 and Count() throw.
    EXPECT_THROW(voices->Item(-1), ESpeechError);
    EXPECT_THROW(voices->Item(voices->Count()), ESpeechError);
    // An attribute the service does not supply throws instead of returning an empty string.
    EXPECT_THROW(voices->Item(0)->GetAttribute("Age"), ESpeechError);
}

// Gender comes from the installed espeak-ng, whose variant Alicia is female; other engines tell
// none.
TEST_F(TSpVoiceTest, TellsEachVoiceLanguageModuleAndGenderWhereKnown)
{
    TSpVoice voice(ConnectTo(service));
    const std::unique_ptr<ISpeechObjectTokens> voices = voice.GetVoices("", "");
    std::map<std::string, std::shared_ptr<ISpeechObjectToken>> byName;
    // Tokens are keyed by their Name attribute, so the checks below do not depend on list order.
    for (int i = 0; i < voices->Count(); ++i)
        byName[voices->Item(i)->GetAttribute("Name")] = voices->Item(i);

    const ISpeechObjectToken& alicia = *byName.at("Russian+Alicia");
    EXPECT_EQ(alicia.GetAttribute("Language"), "ru");
    EXPECT_EQ(alicia.GetAttribute("Module"), "espeak-ng");
    EXPECT_EQ(alicia.GetAttribute("Gender"), "Female");

    const ISpeechObjectToken& slt = *byName.at("slt");
    EXPECT_EQ(slt.GetAttribute("Language"), "en-US");
    EXPECT_EQ(slt.GetAttribute("Module"), "rhvoice");
    // slt's engine reports no gender, so asking for Gender throws, as it does for any unknown
    // attribute.
    EXPECT_THROW(slt.GetAttribute("Gender"), ESpeechError);
}

} // namespace
} // namespace sermora::test
