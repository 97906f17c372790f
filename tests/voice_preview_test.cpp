// The preview against speech-dispatcher played from a script on a private socket: the lines the
// service receives, in order, and the cancelling. No sound is made.

#include "ScopedEnv.h"
#include "ScriptedSsipService.h"

#include "voices/SpeechError.h"
#include "voices/VoicePreview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <thread>

namespace sermora::test {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;
using Stretches = std::vector<VoiceStretch>;

// Maps each voice name to its output module. A voice missing from the map keeps the module already
// set, as Unlisted shows below.
const VoiceModules kModules{
    {"Russian", "espeak-ng"}, {"Russian+Alicia", "espeak-ng"}, {"Anna", "rhvoice"}};

// The lines received after the client's name, which the preview gives first.
Lines AfterClientName(const ScriptedSsipService& service)
{
    const Lines commands = service.Commands();
    // Any other first line yields a marker line that no expectation matches, so the failure shows
    // why.
    if (commands.empty() || !commands[0].starts_with("SET SELF CLIENT_NAME \"")
        || !commands[0].ends_with(":sermora:preview\""))
        return {"no client name first"};
    return Lines(commands.begin() + 1, commands.end());
}

// Members are built in order, so service_ exists before address_ reads its Address, and in reverse
// order the environment is restored before the service goes.
class VoicePreviewTest : public ::testing::Test {
protected:
    ScriptedSsipService service_{SpeakingService({})};
    ScopedEnv address_{"SPEECHD_ADDRESS", service_.Address()};
    ScopedEnv command_{"SPEECHD_CMD", "/bin/false"};
};

TEST_F(VoicePreviewTest, SetsEachVoiceWhereItChangesAndSpeaksEachStretch)
{
    VoicePreview preview;
    // Text is sent line by line. A trailing newline or CRLF ends a line, and a line starting with
    // a dot gets a second dot. So ".Точка" goes as "..Точка" and cannot be taken for the lone dot
    // that ends a SPEAK.
    preview.Speak({{"Russian", "Он вошёл.\n"},
                   {"Russian+Alicia", "— Ты спишь?"},
                   {"Russian", "— спросил он.\n.Точка\r\n"},
                   {"Anna", "Другим голосом"},
                   {"Unlisted", "в том же модуле"}},
                  kModules);

    // OUTPUT_MODULE is sent only when the module changes. Moving between Russian and
    // Russian+Alicia sets SYNTHESIS_VOICE alone.
    EXPECT_EQ(AfterClientName(service_),
              (Lines{"SET SELF OUTPUT_MODULE espeak-ng", "SET SELF SYNTHESIS_VOICE Russian", "SPEAK",
                     "Он вошёл.", ".",
                     "SET SELF SYNTHESIS_VOICE Russian+Alicia", "SPEAK", "— Ты спишь?", ".",
                     "SET SELF SYNTHESIS_VOICE Russian", "SPEAK", "— спросил он.", "..Точка", ".",
                     "SET SELF OUTPUT_MODULE rhvoice", "SET SELF SYNTHESIS_VOICE Anna", "SPEAK",
                     "Другим голосом", ".",
                     "SET SELF SYNTHESIS_VOICE Unlisted", "SPEAK", "в том же модуле", "."}));
}

TEST_F(VoicePreviewTest, StretchWithoutAVoiceGoesOnInTheVoiceBefore)
{
    VoicePreview preview;
    // A stretch with an empty voice sets nothing: the first speaks in whatever the connection
    // already has, and the last keeps Russian.
    preview.Speak({{"", "Раз."}, {"Russian", "Два."}, {"", "Три."}}, kModules);

    EXPECT_EQ(AfterClientName(service_),
              (Lines{"SPEAK", "Раз.", ".", "SET SELF OUTPUT_MODULE espeak-ng",
                     "SET SELF SYNTHESIS_VOICE Russian", "SPEAK", "Два.", ".", "SPEAK", "Три.", "."}));
}

TEST_F(VoicePreviewTest, CancelHasTheServiceDropWhatItWasGiven)
{
    VoicePreview preview;
    preview.Speak({{"Russian", "Раз."}}, kModules);
    preview.Cancel();
    // After Cancel the preview stays cancelled, so this Speak sends nothing.
    preview.Speak({{"Russian", "Два."}}, kModules);

    const Lines lines = AfterClientName(service_);
    // The first reading's closing dot is followed by CANCEL self, and nothing from the second
    // Speak comes after it.
    EXPECT_EQ(Lines(lines.end() - 2, lines.end()), (Lines{".", "CANCEL self"}));
}

TEST_F(VoicePreviewTest, CancelledBeforeItSpeaksItNeitherConnectsNorSpeaks)
{
    VoicePreview preview;
    preview.Cancel();
    preview.Speak({{"Russian", "Раз."}}, kModules);

    // Nothing reaches the service, not even the client name.
    EXPECT_EQ(service_.Commands(), Lines{});
}

// Each answer 20 ms late, so that the reading is still going on when it is cancelled.
SsipAnswer Slow(SsipAnswer service)
{
    return [service](SsipConnection& connection, const std::string& command) {
        // The && skips the wrapped answer when Pause returns false.
        return connection.Pause(20ms) && service(connection, command);
    };
}

TEST(VoicePreviewCancel, StopsTheReadingFromAnotherThread)
{
    ScriptedSsipService service(Slow(SpeakingService({})));
    const ScopedEnv address("SPEECHD_ADDRESS", service.Address());
    Stretches stretches;
    // There are 100 stretches that alternate between two espeak-ng voices, so each one needs a
    // SYNTHESIS_VOICE. At 20 ms per answer, the reading takes long.
    for (int i = 0; i < 100; ++i)
        stretches.push_back({i % 2 == 0 ? "Russian" : "Russian+Alicia", "Реплика " + std::to_string(i)});
    VoicePreview preview;

    std::thread reading([&] { preview.Speak(stretches, kModules); });
    // Polls for at most 500 × 10 ms = 5 s until two SPEAKs have arrived, so Cancel lands in the
    // middle of the reading.
    for (int i = 0; i < 500 && std::ranges::count(service.Commands(), "SPEAK") < 2; ++i)
        std::this_thread::sleep_for(10ms);
    preview.Cancel();
    // Speak returns on the reading thread once cancelled, and join waits for that.
    reading.join();

    // CANCEL comes after a whole stretch, and nothing after it.
    const Lines lines = service.Commands();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "CANCEL self");
    EXPECT_EQ(lines[lines.size() - 2], ".");
    // Fewer than 100 SPEAKs shows that the reading stopped early.
    EXPECT_LT(std::ranges::count(lines, "SPEAK"), 100);
}

struct RejectedCase {
    const char* name;
    Stretches stretches;
    VoiceModules modules;
    std::string message;
};

void PrintTo(const RejectedCase& c, std::ostream* os) { *os << c.name; }

// Uses the fixture's service so the test can check that no command was sent.
class VoicePreviewRejects : public VoicePreviewTest, public ::testing::WithParamInterface<RejectedCase> {};

TEST_P(VoicePreviewRejects, NamesThatWouldEndTheCommandLineBeforeSendingAnything)
{
    VoicePreview preview;
    try {
        // Names are checked before connecting. A CR LF in a voice, a 1001-character voice and a
        // space in a module are refused. In the message the long voice is cut to its first 200
        // characters, and control characters are written as \x escapes.
        preview.Speak(GetParam().stretches, GetParam().modules);
        FAIL() << "spoke";
    } catch (const ESpeechError& e) {
        EXPECT_EQ(e.what(), GetParam().message);
    }
    EXPECT_EQ(service_.Commands(), Lines{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VoicePreviewRejects,
    ::testing::Values(
        RejectedCase{"LineBreakInAVoice", {{"Russian", "да"}, {"X\r\nQUIT", "нет"}}, {},
                     "speech-dispatcher cannot be given the voice name \"X\\x0D\\x0AQUIT\""},
        RejectedCase{"OverlongVoice", {{std::string(1001, 'v'), "да"}}, {},
                     "speech-dispatcher cannot be given the voice name \"" + std::string(200, 'v') + "\""},
        RejectedCase{"SpaceInAModule", {{"Russian", "да"}}, {{"Russian", "espeak ng"}},
                     "speech-dispatcher cannot be given the output module name \"espeak ng\""}),
    [](const ::testing::TestParamInfo<RejectedCase>& info) { return info.param.name; });

struct FailureCase {
    const char* name;
    SsipAnswer answer;
    std::string message;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// Each case builds its own service from its answer, so this suite has no fixture.
class VoicePreviewFailure : public ::testing::TestWithParam<FailureCase> {};

bool Silent(SsipConnection& connection, const std::string&)
{
    // Sends no answer, so SilentAtSpeak can only end through the preview's timeout.
    connection.Pause(-1ms);
    return false;
}

// Each case spoils the answer to one command. An error reply is reported with its text, no answer
// within 300 ms is reported as a timeout, and an answer that sends nothing and returns false is
// reported as a closed connection.
TEST_P(VoicePreviewFailure, EndsWithTheServiceFailureInTime)
{
    ScriptedSsipService service(GetParam().answer);
    const ScopedEnv address("SPEECHD_ADDRESS", service.Address());
    // With a 300 ms answer timeout, the silent case fails quickly, and its message names the 300
    // ms.
    VoicePreview preview(300ms);
    try {
        preview.Speak({{"Russian", "да"}}, kModules);
        FAIL() << "spoke";
    } catch (const ESpeechError& e) {
        EXPECT_EQ(e.what(), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VoicePreviewFailure,
    ::testing::Values(
        FailureCase{"UnknownVoice",
                    MisbehavingAt("SET SELF SYNTHESIS_VOICE", Sending("409 ERR RANGE\r\n"), SpeakingService({})),
                    "speech-dispatcher reports an error: 409 ERR RANGE"},
        FailureCase{"TextRefused", MisbehavingAt(".", Sending("301 ERR\r\n"), SpeakingService({})),
                    "speech-dispatcher reports an error: 301 ERR"},
        FailureCase{"SilentAtSpeak", MisbehavingAt("SPEAK", Silent, SpeakingService({})),
                    "speech-dispatcher did not answer within 300 ms"},
        FailureCase{"Gone", MisbehavingAt("SET SELF OUTPUT_MODULE",
                                          [](SsipConnection&, const std::string&) { return false; },
                                          SpeakingService({})),
                    "speech-dispatcher closed the connection"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

} // namespace
} // namespace sermora::test
