/*
 * Checks the reading of speech-dispatcher's SSIP replies: when a buffered reply is complete, how
 * its data lines are taken out, which replies raise ESpeechError and with what message, and how
 * voice-list lines are split. A reply is a run of "CODE-data" continuation lines closed by a "CODE
 * text" line. The tests pass raw strings straight to the functions.
 */
#include "CaseName.h"

#include "voices/SsipReply.h"

#include "voices/SpeechError.h"

#include <gtest/gtest.h>

#include <ostream>

namespace sermora {
namespace {

// A reply counts as complete only once a line without a dash after its code has arrived with its
// line end. A partial last line, or one ending in a lone CR, keeps it waiting.
TEST(IsCompleteSsipReply, WaitsForTheLastLine)
{
    EXPECT_FALSE(IsCompleteSsipReply(""));
    EXPECT_FALSE(IsCompleteSsipReply("249-Russian\tru\tnone\r\n"));
    EXPECT_FALSE(IsCompleteSsipReply("249-Russian\tru\tnone\r\n249 OK VOICE"));
    EXPECT_FALSE(IsCompleteSsipReply("249-Russian\tru\tnone\r\n249 OK VOICE LIST SENT\r"));
    EXPECT_TRUE(IsCompleteSsipReply("249-Russian\tru\tnone\r\n249 OK VOICE LIST SENT\r\n"));
    EXPECT_TRUE(IsCompleteSsipReply("216 OK OUTPUT MODULE SET\r\n"));
    // Not a continuation line: the reply ends there, to be reported as malformed.
    EXPECT_TRUE(IsCompleteSsipReply("garbage\r\n"));
}

TEST(SsipReplyData, GivesTheContinuationLinesWithoutCodes)
{
    EXPECT_EQ(SsipReplyData("250-espeak-ng\r\n250-festival\r\n250 OK MODULE LIST SENT\r\n"),
              (std::vector<std::string>{"espeak-ng", "festival"}));
    EXPECT_EQ(SsipReplyData("216 OK OUTPUT MODULE SET\r\n"), std::vector<std::string>{});
    // The last line may end in a bare LF. An empty continuation line gives an empty string rather
    // than being dropped.
    EXPECT_EQ(SsipReplyData("249-\r\n249 OK\n"), std::vector<std::string>{""});
}

// One malformed or error reply, with the exact what() text it must raise.
struct FailureCase {
    const char* name;
    const char* reply;
    const char* message;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class SsipReplyFailure : public ::testing::TestWithParam<FailureCase> {};

// FAIL inside the try reports a reply that was accepted. The message is compared by content with
// EXPECT_STREQ because both sides are C strings.
TEST_P(SsipReplyFailure, RaisesTheReplyAsTheMessage)
{
    try {
        SsipReplyData(GetParam().reply);
        FAIL() << "no error";
    } catch (const ESpeechError& e) {
        EXPECT_STREQ(e.what(), GetParam().message);
    }
}

// ErrorAfterData shows that data lines before an error line are discarded and the error text loses
// its trailing period. The malformed cases quote the offending line without its CR LF, and an
// empty reply or empty line is quoted not at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, SsipReplyFailure,
    ::testing::Values(
        FailureCase{"ErrorCode", "510 ERR MISSING PARAMETER\r\n",
                    "speech-dispatcher reports an error: 510 ERR MISSING PARAMETER"},
        FailureCase{"ErrorAfterData", "249-A\tru\tnone\r\n409 ERR RATE TOO HIGH.\r\n",
                    "speech-dispatcher reports an error: 409 ERR RATE TOO HIGH"},
        FailureCase{"Empty", "", "Unexpected reply from speech-dispatcher"},
        FailureCase{"EmptyLine", "\r\n", "Unexpected reply from speech-dispatcher"},
        FailureCase{"NoCode", "hello\r\n", "Unexpected reply from speech-dispatcher: hello"},
        FailureCase{"BadContinuation", "249+A\r\n249 OK\r\n",
                    "Unexpected reply from speech-dispatcher: 249+A"},
        FailureCase{"BadLastLine", "249-A\r\n249-B\r\n",
                    "Unexpected reply from speech-dispatcher: 249-B"}),
    sermora::test::CaseName());

// A line with only name and language gets "none" as its variant. An empty name before the first
// tab is kept as an empty string.
TEST(ParseSynthesisVoices, SplitsNameLanguageAndVariantAtTabs)
{
    const std::vector<SynthesisVoice> voices = ParseSynthesisVoices(
        {"Russian\tru\tnone", "Chinese (Cantonese, latin as Jyutping)+Max\tyue\tMax", "Plain\ten",
         "\tde\tnone"});
    const std::vector<SynthesisVoice> expected{
        {"Russian", "ru", "none"},
        {"Chinese (Cantonese, latin as Jyutping)+Max", "yue", "Max"},
        {"Plain", "en", "none"},
        {"", "de", "none"}};
    EXPECT_EQ(voices, expected);
}

// A missing language field and an empty one between two tabs are both rejected.
TEST(ParseSynthesisVoices, RejectsALineWithoutLanguage)
{
    EXPECT_THROW(ParseSynthesisVoices({"Russian"}), ESpeechError);
    EXPECT_THROW(ParseSynthesisVoices({"Russian\t\tnone"}), ESpeechError);
}

} // namespace
} // namespace sermora
