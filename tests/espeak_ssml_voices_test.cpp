// Every Russian voice of espeak-ng's list, as speech-dispatcher lists it, written into SSML by the
// name EngineVoiceName gives it and rendered by `espeak-ng -m`, sounds as the variant espeak-ng's
// own name selects; and no two voices that espeak-ng tells apart sound alike. espeak-ng renders
// deterministically, so sounds are compared byte for byte.

#include "FileFixtures.h"

#include "voices/EspeakVoices.h"
#include "voices/VoiceSelection.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace sermora {
namespace {

constexpr const char* kSentence = "Привет, как дела?";
constexpr const char* kUnknownVariant = "no-such-variant";

std::string FileName(const std::string& identifier)
{
    return identifier.substr(identifier.rfind('/') + 1);
}

struct RussianVoice {
    std::string listedName; // as the module lists it: "Russian+female1"
    std::string engineName; // as espeak-ng's files name it: "ru+f1"
};

void PrintTo(const RussianVoice& voice, std::ostream* os) { *os << voice.listedName; }

// The Russian voices of the installed espeak-ng, each alone and with every variant, named both
// ways from the engine's own list.
std::vector<RussianVoice> RussianVoices()
{
    const EspeakVoices& engine = EspeakVoices::Installed();
    std::vector<RussianVoice> voices;
    for (const EspeakVoice& voice : engine.Voices()) {
        if (!IsRussianLanguage(voice.language))
            continue;
        const std::string file = FileName(voice.identifier);
        voices.push_back({voice.name, file});
        for (const EspeakVoice& variant : engine.Variants())
            voices.push_back(
                {voice.name + "+" + variant.name, file + "+" + FileName(variant.identifier)});
    }
    return voices;
}

std::string SsmlNaming(const std::string& voiceName)
{
    return R"(<speak version="1.1" xmlns="http://www.w3.org/2001/10/synthesis" xml:lang="ru">)"
           R"(<voice name=")"
        + voiceName + R"(">)" + kSentence + "</voice></speak>";
}

bool HasEspeakProgram() { return std::system("command -v espeak-ng >/dev/null 2>&1") == 0; }

// Runs espeak-ng once for each list of arguments, as many at a time as there are processors,
// each writing its sound to a WAV file of its own; gives the files' bytes in the same order.
std::vector<std::string> RenderEach(const std::vector<std::vector<std::string>>& runs)
{
    test::TempFolder folder;
    std::vector<std::string> sounds(runs.size());
    std::atomic<std::size_t> next = 0;
    auto work = [&] {
        for (std::size_t i = next++; i < runs.size(); i = next++) {
            const std::string wav = folder / (std::to_string(i) + ".wav");
            std::vector<std::string> words{"espeak-ng", "-w", wav};
            words.insert(words.end(), runs[i].begin(), runs[i].end());
            std::vector<char*> argv;
            for (std::string& word : words)
                argv.push_back(word.data());
            argv.push_back(nullptr);
            posix_spawn_file_actions_t quiet;
            posix_spawn_file_actions_init(&quiet);
            posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
            pid_t pid = 0;
            int status = 0;
            if (posix_spawnp(&pid, "espeak-ng", &quiet, nullptr, argv.data(), environ) == 0
                && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0
                && std::filesystem::exists(wav))
                sounds[i] = test::ReadBytes(wav);
            posix_spawn_file_actions_destroy(&quiet);
        }
    };
    std::vector<std::jthread> workers(std::max(1u, std::thread::hardware_concurrency()));
    for (std::jthread& worker : workers)
        worker = std::jthread(work);
    workers.clear();
    return sounds;
}

// The sound of every SSML document of the Russian voices, each distinct document rendered once.
const std::map<std::string, std::string>& SoundOfDocument()
{
    static const std::map<std::string, std::string> sounds = [] {
        std::vector<std::string> documents;
        for (const RussianVoice& voice : RussianVoices()) {
            for (const std::string& name : {EngineVoiceName(voice.listedName), voice.engineName})
                documents.push_back(SsmlNaming(name));
            if (voice.engineName.find('+') == std::string::npos)
                documents.push_back(SsmlNaming(voice.engineName + "+" + kUnknownVariant));
        }
        std::ranges::sort(documents);
        documents.erase(std::unique(documents.begin(), documents.end()), documents.end());
        test::TempFolder folder;
        std::vector<std::vector<std::string>> runs;
        for (std::size_t i = 0; i < documents.size(); ++i) {
            const std::string path = folder / (std::to_string(i) + ".ssml");
            test::WriteBytes(path, documents[i]);
            runs.push_back({"-m", "-f", path});
        }
        const std::vector<std::string> rendered = RenderEach(runs);
        std::map<std::string, std::string> byDocument;
        for (std::size_t i = 0; i < documents.size(); ++i)
            byDocument.emplace(documents[i], rendered[i]);
        return byDocument;
    }();
    return sounds;
}

const std::string& SoundOf(const std::string& voiceName)
{
    return SoundOfDocument().at(SsmlNaming(voiceName));
}

class RussianVoiceSound : public ::testing::TestWithParam<RussianVoice> {
protected:
    void SetUp() override
    {
        if (!HasEspeakProgram() || RussianVoices().empty())
            GTEST_SKIP() << "espeak-ng or its Russian voice is not installed";
    }
};

TEST_P(RussianVoiceSound, SoundsAsTheVoiceEspeakNgNames)
{
    const std::string& sound = SoundOf(EngineVoiceName(GetParam().listedName));
    ASSERT_FALSE(sound.empty()) << "espeak-ng rendered nothing";
    EXPECT_TRUE(sound == SoundOf(GetParam().engineName))
        << EngineVoiceName(GetParam().listedName) << " does not sound as " << GetParam().engineName;
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RussianVoiceSound);
INSTANTIATE_TEST_SUITE_P(Installed, RussianVoiceSound, ::testing::ValuesIn(RussianVoices()),
                         [](const ::testing::TestParamInfo<RussianVoice>& row) {
                             std::string name = row.param.listedName;
                             std::ranges::replace_if(
                                 name, [](unsigned char c) { return !std::isalnum(c); }, '_');
                             return name;
                         });

class RussianVoiceSounds : public RussianVoiceSound {};

TEST_F(RussianVoiceSounds, AreListedAsTheCatalogueListsTheModulesRussianVoices)
{
    std::vector<std::string> catalogued;
    for (const SynthesisVoice& voice : CatalogueVoices(EspeakVoices::Installed().ModuleVoices()))
        if (IsRussianLanguage(voice.language))
            catalogued.push_back(voice.name);
    std::vector<std::string> tested;
    for (const RussianVoice& voice : RussianVoices())
        tested.push_back(voice.listedName);
    EXPECT_EQ(catalogued, tested);
}

// espeak-ng gives a variant it has no file for one and the same sound, whatever its name: the
// sound "Russian+female1" and "Russian+male1" had, written as they are listed.
TEST_F(RussianVoiceSounds, NoneSoundsAsAnUnknownVariant)
{
    for (const RussianVoice& voice : RussianVoices()) {
        const std::string base = voice.engineName.substr(0, voice.engineName.find('+'));
        EXPECT_FALSE(SoundOf(EngineVoiceName(voice.listedName))
                     == SoundOf(base + "+" + kUnknownVariant))
            << voice.listedName << " sounds as a variant espeak-ng does not know";
    }
}

// Voices that sound alike in SSML must sound alike when espeak-ng itself is given them by name:
// some variants differ only in settings that do not change this sentence.
TEST_F(RussianVoiceSounds, NoTwoThatEspeakNgTellsApartSoundAlike)
{
    std::map<std::string, std::vector<RussianVoice>> bySound;
    for (const RussianVoice& voice : RussianVoices())
        bySound[SoundOf(EngineVoiceName(voice.listedName))].push_back(voice);
    std::vector<std::vector<std::string>> runs;
    for (const auto& [sound, alike] : bySound)
        for (const RussianVoice& voice : alike)
            if (alike.size() > 1)
                runs.push_back({"-v", voice.engineName, kSentence});
    const std::vector<std::string> ownSounds = RenderEach(runs);
    std::size_t at = 0;
    for (const auto& [sound, alike] : bySound) {
        if (alike.size() < 2)
            continue;
        const std::string& firstOwnSound = ownSounds[at];
        for (const RussianVoice& voice : alike) {
            const std::string& ownSound = ownSounds[at++];
            EXPECT_TRUE(!ownSound.empty() && ownSound == firstOwnSound)
                << voice.listedName << " sounds in SSML as " << alike.front().listedName
                << ", which espeak-ng tells apart";
        }
    }
}

} // namespace
} // namespace sermora
