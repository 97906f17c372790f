// The SSML output spoken by a real speech engine: espeak-ng renders a processed UTF-8 book to a
// WAV file, and the pitch of the recording shows the narration and the speech in two voices, in
// the order of the voice switches. espeak-ng is told to read SSML (-m) and writes the sound to a
// file (-w), so no sound device is needed.

#include "EncodedText.h"
#include "FileFixtures.h"
#include "PitchTrack.h"

#include "speakable/InputText.h"
#include "speakable/SpeakableText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace sermora {
namespace {

using test::PitchTrack;
using test::Recording;
using test::VoiceOrder;

// The samples of a mono 16-bit PCM WAV file, as espeak-ng writes it.
Recording ReadWav(const std::string& path)
{
    const std::string bytes = test::ReadBytes(path);
    Recording recording;
    auto number = [&](std::size_t at) {
        std::uint32_t value = 0;
        std::memcpy(&value, bytes.data() + at, 4);
        return value;
    };
    for (std::size_t at = 12; at + 8 <= bytes.size(); at += 8 + number(at + 4)) {
        const std::string_view chunk(bytes.data() + at, 4);
        if (chunk == "fmt ")
            recording.sampleRate = static_cast<int>(number(at + 12));
        if (chunk == "data") {
            const std::size_t count = std::min<std::size_t>(number(at + 4), bytes.size() - at - 8) / 2;
            recording.samples.resize(count);
            std::memcpy(recording.samples.data(), bytes.data() + at + 8, count * 2);
            break;
        }
    }
    return recording;
}

TEST(SsmlSpeech, EspeakSpeaksTheNarrationAndTheSpeechInTheirVoices)
{
    if (std::system("command -v espeak-ng >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "espeak-ng is not installed";
    test::TempFolder folder;
    const std::string book = folder / "book.txt";
    const std::string ssml = folder / "book.ssml";
    const std::string wav = folder / "book.wav";
    test::WriteBytes(book, "Он долго молчал у окна, глядя на дождь.\n"
                           "— Привет, как дела, друг мой? — спросил он тихо. — Всё ли у тебя хорошо?\n"
                           "Она улыбнулась ему в ответ.\n");
    SpeakableOptions options;
    options.format = OutputFormat::Ssml;
    // A man's and a woman's voice of espeak-ng's Russian, named as espeak-ng names them.
    options.authorVoice = "ru";
    options.speechVoice = "ru+f5";
    InputText input = ReadInputText(book, std::nullopt);
    ASSERT_EQ(input.text.encoding, TextEncoding::Utf8);
    SaveSpeakable(std::move(input.text), options, ssml);

    ASSERT_EQ(std::system(("espeak-ng -m -f '" + ssml + "' -w '" + wav + "'").c_str()), 0);
    const Recording recording = ReadWav(wav);
    ASSERT_GT(recording.sampleRate, 0);

    // Narration, speech, the author's remark, speech again, narration.
    EXPECT_EQ(VoiceOrder(PitchTrack(recording)), "LHLHL") << PitchTrack(recording);
}

} // namespace
} // namespace sermora
