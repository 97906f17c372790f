// The voices' rates and pitches: the lists --rate and --pitch take, and the prosody elements the
// SSML carries them in, which espeak-ng reads.

#include "EncodedText.h"
#include "SsmlPieces.h"

#include "speakable/ProsodyList.h"
#include "speakable/SpeakableText.h"
#include "speakable/SsmlWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sermora {
namespace {

// The fields of VoiceProsodies are compared in the order author, speech, male, female.
struct ListCase {
    const char* name;
    const char* list;
    VoiceProsodies expected; // with the rates set over all 100
};

// Builds a rate with the pitch left at 100. Lists parsed into empty prosodies start every voice at
// 100.
constexpr Prosody Rate(int rate) { return {rate, 100}; }

class ProsodyLists : public testing::TestWithParam<ListCase> {};

// Entries apply from left to right. In "110,author=90" the bare 110 sets all four voices and
// author then becomes 90. In "male=60,130" the later bare 130 overwrites male's 60 as well. 50 and
// 250 are the rate's inclusive bounds.
TEST_P(ProsodyLists, SetTheRatesOfTheVoicesNamed)
{
    EXPECT_EQ(ParseProsodyList(GetParam().list, ProsodyValue::Rate, {}), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    , ProsodyLists,
    testing::Values(ListCase{"EveryVoice", "110", {Rate(110), Rate(110), Rate(110), Rate(110)}},
                    ListCase{"OneVoice", "author=90", {Rate(90), Rate(100), Rate(100), Rate(100)}},
                    ListCase{"SomeVoices", "speech=120,female=80", {Rate(100), Rate(120), Rate(100), Rate(80)}},
                    ListCase{"EveryVoiceThenOne", "110,author=90", {Rate(90), Rate(110), Rate(110), Rate(110)}},
                    ListCase{"OneThenEveryVoice", "male=60,130", {Rate(130), Rate(130), Rate(130), Rate(130)}},
                    ListCase{"Bounds", "author=50,speech=250", {Rate(50), Rate(250), Rate(100), Rate(100)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProsodyList, SetsThePitchApartFromTheRate)
{
    VoiceProsodies prosodies = ParseProsodyList("author=70", ProsodyValue::Rate, {});
    // The pitch list is parsed on top of the rate result. Author keeps rate 70 and gets pitch 120.
    // Speech keeps rate 100 and gets pitch 200, the pitch's upper bound.
    prosodies = ParseProsodyList("author=120,speech=200", ProsodyValue::Pitch, prosodies);

    EXPECT_EQ(prosodies.author, (Prosody{70, 120}));
    EXPECT_EQ(prosodies.speech, (Prosody{100, 200}));
}

struct BadListCase {
    const char* name;
    ProsodyValue value;
    const char* list;
    const char* message;
};

class BadProsodyLists : public testing::TestWithParam<BadListCase> {};

// Only plain digits within bounds are taken: 50 to 250 for rate and 50 to 200 for pitch. A
// fraction, a sign or a percent sign is refused, and so is "0000000000100" although its value is
// 100. A trailing comma leaves an empty entry, which the message quotes as ''.
TEST_P(BadProsodyLists, AreRefusedSayingWhy)
{
    try {
        ParseProsodyList(GetParam().list, GetParam().value, {});
        FAIL() << "taken: " << GetParam().list;
    } catch (const ProsodyListError& error) {
        // what() must match exactly, usage hint included.
        EXPECT_STREQ(error.what(), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    , BadProsodyLists,
    testing::Values(
        BadListCase{"Empty", ProsodyValue::Rate, "",
                    "nothing given (use PERCENT for every voice, or author, speech, male or female=PERCENT)"},
        BadListCase{"UnknownVoice", ProsodyValue::Rate, "narrator=90",
                    "invalid voice 'narrator' (use PERCENT for every voice, or author, speech, male or "
                    "female=PERCENT)"},
        BadListCase{"NoName", ProsodyValue::Rate, "=90",
                    "invalid voice '' (use PERCENT for every voice, or author, speech, male or female=PERCENT)"},
        BadListCase{"VoiceTwice", ProsodyValue::Rate, "author=90,author=80", "the voice 'author' is given twice"},
        BadListCase{"EveryVoiceTwice", ProsodyValue::Pitch, "90,80", "a value for every voice is given twice"},
        BadListCase{"BelowTheRate", ProsodyValue::Rate, "49", "invalid percentage in '49' (use 50 to 250)"},
        BadListCase{"AboveTheRate", ProsodyValue::Rate, "speech=251",
                    "invalid percentage in 'speech=251' (use 50 to 250)"},
        BadListCase{"AboveThePitch", ProsodyValue::Pitch, "201", "invalid percentage in '201' (use 50 to 200)"},
        BadListCase{"Fraction", ProsodyValue::Rate, "110.5", "invalid percentage in '110.5' (use 50 to 250)"},
        BadListCase{"Sign", ProsodyValue::Pitch, "+10", "invalid percentage in '+10' (use 50 to 200)"},
        BadListCase{"PercentSign", ProsodyValue::Rate, "110%", "invalid percentage in '110%' (use 50 to 250)"},
        BadListCase{"LongNumber", ProsodyValue::Rate, "0000000000100",
                    "invalid percentage in '0000000000100' (use 50 to 250)"},
        BadListCase{"TrailingComma", ProsodyValue::Rate, "110,", "invalid percentage in '' (use 50 to 250)"}),
    [](const auto& info) { return std::string(info.param.name); });

// The body lines of a UTF-8 text as SSML, joined by line breaks; in book mode with the voices of
// men and women given.
std::string SsmlBody(const std::vector<std::string>& text, const VoiceProsodies& prosody, std::string male = "",
                     std::string female = "")
{
    SpeakableOptions options;
    options.maleVoice = std::move(male);
    options.femaleVoice = std::move(female);
    // Book mode with SSML output. The author voice ru and the speech voice ru+f5 are the names the
    // expected markup uses.
    options.mode = DialogueMode::Book;
    options.format = OutputFormat::Ssml;
    options.authorVoice = "ru";
    options.speechVoice = "ru+f5";
    options.prosody = prosody;
    // The lines are encoded to UTF-8 file bytes and decoded again, so the text takes the same
    // decoding path as a file.
    DecodedText decoded = DecodeText(test::ContentOf(test::FileBytes(text, TextEncoding::Utf8)), TextEncoding::Utf8);
    std::string body;
    std::size_t line = 0;
    MakeSpeakable(decoded, options, [&](std::string_view written) {
        // The first SsmlWriter::Head().size() pieces are skipped, so only the body is kept.
        if (line++ >= SsmlWriter::Head().size())
            body.append(written).append("\n");
    });
    return body;
}

// One line has a French phrase inside Russian speech, and the next is plain narration.
const std::vector<std::string> kDialogue = {"— Eh bien, mon prince, — сказал он.", "Было тихо."};

TEST(SsmlProsody, IsAnElementInsideEachVoiceElementOfTheVoice)
{
    VoiceProsodies prosody;
    prosody.speech = {150, 80};
    // Only the speech voice has prosody. Rate 150 goes as 150%, and pitch 80 goes as -20%, that is
    // 80 - 100. The French words get fr+f5 with xml:lang and the same prosody. The narration in ru
    // has none, and a 600ms break ends the dialogue line.
    EXPECT_EQ(SsmlBody(kDialogue, prosody),
              "<voice name=\"ru+f5\"><prosody rate=\"150%\" pitch=\"-20%\">— </prosody></voice>"
              "<voice name=\"fr+f5\" xml:lang=\"fr\"><prosody rate=\"150%\" pitch=\"-20%\">Eh bien, mon prince"
              "</prosody></voice><voice name=\"ru+f5\"><prosody rate=\"150%\" pitch=\"-20%\">, </prosody></voice>"
              "<voice name=\"ru\">— сказал он.</voice><break time=\"600ms\"/>\n"
              "<voice name=\"ru\">Было тихо.</voice>\n"
              "</speak>\n");
}

TEST(SsmlProsody, SaysOnlyWhatDiffersFromTheVoicesOwn)
{
    VoiceProsodies prosody;
    prosody.author = {100, 130};
    prosody.speech = {90, 100};
    const std::string body = SsmlBody(kDialogue, prosody);

    // Author pitch 130 gives +30%, and its rate of 100 matches the voice's own rate, so it is left
    // out. Speech rate 90 gives rate="90%" with no pitch.
    EXPECT_NE(body.find("<voice name=\"ru\"><prosody pitch=\"+30%\">— сказал он.</prosody></voice>"), std::string::npos)
        << body;
    EXPECT_NE(body.find("<voice name=\"ru+f5\"><prosody rate=\"90%\">— </prosody></voice>"), std::string::npos) << body;
    // With the two head lines put back in front, the markup parses without error.
    EXPECT_EQ(test::ParseSsml(std::string(SsmlWriter::Head()[0]) + "\n" + std::string(SsmlWriter::Head()[1]) + "\n"
                              + body)
                  .error,
              "");
}

TEST(SsmlProsody, OfEveryVoiceAtItsOwnIsNone)
{
    // Empty prosodies and a pitch list of 100 for every voice give the same body, with no prosody
    // element at all.
    EXPECT_EQ(SsmlBody(kDialogue, {}), SsmlBody(kDialogue, ParseProsodyList("100", ProsodyValue::Pitch, {})));
    EXPECT_EQ(SsmlBody(kDialogue, {}).find("prosody"), std::string::npos);
}

const std::vector<std::string> kTwoSpeakers = {"— Здравствуй, — сказал он.", "— Привет, — сказала она."};

TEST(SsmlProsody, OfMenAndWomenIsTheirsWithTheirOwnVoice)
{
    VoiceProsodies prosody;
    prosody.speech = {110, 100};
    prosody.male = {80, 100};
    prosody.female = {100, 120};

    // The man speaks with ru+m3 at the male rate of 80, not the speech rate of 110. The woman
    // speaks with ru+f2 at pitch +20%. Narration stays in ru with no prosody.
    EXPECT_EQ(SsmlBody(kTwoSpeakers, prosody, "ru+m3", "ru+f2"),
              "<voice name=\"ru+m3\"><prosody rate=\"80%\">— Здравствуй, </prosody></voice>"
              "<voice name=\"ru\">— сказал он.</voice><break time=\"600ms\"/>\n"
              "<voice name=\"ru+f2\"><prosody pitch=\"+20%\">— Привет, </prosody></voice>"
              "<voice name=\"ru\">— сказала она.</voice>\n"
              "</speak>\n");
    // A woman without a voice of women speaks with the speech voice, at its rate.
    EXPECT_NE(SsmlBody(kTwoSpeakers, prosody, "ru+m3")
                  .find("<voice name=\"ru+f5\"><prosody rate=\"110%\">— Привет, </prosody></voice>"),
              std::string::npos);
}

} // namespace
} // namespace sermora
