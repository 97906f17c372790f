// Sound files as libsndfile reads them back: each format at its rate and length, with its tags
// and the sound it was given; a full disk leaves nothing half-made.

#include "FileFixtures.h"

#include "audio/SoundError.h"
#include "audio/SoundFileTarget.h"
#include "audio/SoundWriter.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace sermora {
namespace {

constexpr int kRate = 22050;

// A tone of `hertz` for `seconds`, at half of full scale.
std::vector<std::int16_t> Tone(double hertz, double seconds)
{
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(16000 * std::sin(2 * std::numbers::pi * hertz * double(i) / kRate));
    return samples;
}

struct ReadBack {
    SF_INFO info{};
    std::vector<std::int16_t> samples;
    std::string title;
    std::string artist;
    std::string album;
    std::string track;
};

ReadBack ReadSound(const std::string& path)
{
    ReadBack back;
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &back.info);
    if (file == nullptr)
        throw std::runtime_error("libsndfile cannot open " + path + ": " + sf_strerror(nullptr));
    back.samples.resize(static_cast<std::size_t>(back.info.frames));
    back.samples.resize(static_cast<std::size_t>(sf_read_short(file, back.samples.data(), back.info.frames)));
    const auto text = [file](int type) {
        const char* value = sf_get_string(file, type);
        return value != nullptr ? std::string(value) : std::string();
    };
    back.title = text(SF_STR_TITLE);
    back.artist = text(SF_STR_ARTIST);
    back.album = text(SF_STR_ALBUM);
    back.track = text(SF_STR_TRACKNUMBER);
    sf_close(file);
    return back;
}

// The tone's frequency from its upward zero crossings, over the middle of the sound, away from
// the edges an encoder or a resampler softens.
double Frequency(const std::vector<std::int16_t>& samples, int rate)
{
    const std::size_t from = samples.size() / 4, to = samples.size() * 3 / 4;
    int crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        crossings += samples[i - 1] < 0 && samples[i] >= 0;
    return crossings * double(rate) / double(to - from);
}

struct FormatCase {
    const char* name;
    SoundFormat format;
    int fileRate;
    int majorFormat;
    std::string magic; // the first bytes of the file
};

class SoundWriterTest : public ::testing::TestWithParam<FormatCase> {
protected:
    test::TempFolder folder_;
};

TEST_P(SoundWriterTest, WritesTheToneAtTheFormatsRateWithItsTags)
{
    const FormatCase& c = GetParam();
    const std::string path = folder_ / (std::string("tone.") + c.name);
    const std::vector<std::int16_t> tone = Tone(220, 2.0);
    WriteSoundFile(path, c.format, kRate, {"Глава 1", "Автор", 3, "Книга"}, [&](const SampleSink& sink) {
        // Blocks of every size, as an engine hands them over.
        std::span<const std::int16_t> rest(tone);
        for (std::size_t size = 1; !rest.empty(); size = size * 7 + 3) {
            const std::size_t taken = std::min(size, rest.size());
            sink(rest.first(taken));
            rest = rest.subspan(taken);
        }
    });

    const ReadBack back = ReadSound(path);
    EXPECT_EQ(back.info.format & SF_FORMAT_TYPEMASK, c.majorFormat);
    EXPECT_TRUE(test::ReadBytes(path).starts_with(c.magic));
    EXPECT_EQ(back.info.channels, 1);
    EXPECT_EQ(back.info.samplerate, c.fileRate);
    const double expectedFrames = double(tone.size()) * c.fileRate / kRate;
    // Lossy encoders pad to their frames: a few hundredths of a second at most.
    EXPECT_NEAR(double(back.samples.size()), expectedFrames, c.fileRate * 0.06);
    EXPECT_NEAR(Frequency(back.samples, back.info.samplerate), 220, 3);
    EXPECT_EQ(back.title, "Глава 1");
    EXPECT_EQ(back.artist, "Автор");
    EXPECT_EQ(back.album, "Книга");
}

const FormatCase kFormats[] = {
    // A WAV file short of 4 GiB is no RF64 file: a RIFF file of the extensible kind.
    {"wav", SoundFormat::Wav, kRate, SF_FORMAT_WAVEX, "RIFF"},
    {"flac", SoundFormat::Flac, kRate, SF_FORMAT_FLAC, "fLaC"},
    {"ogg", SoundFormat::Ogg, kRate, SF_FORMAT_OGG, "OggS"},
    {"opus", SoundFormat::Opus, 24000, SF_FORMAT_OGG, "OggS"},
    // An MPEG frame first: libsndfile puts the tags at the end (ID3v1).
    {"mp3", SoundFormat::Mp3, kRate, SF_FORMAT_MPEG, "\xFF"},
};

INSTANTIATE_TEST_SUITE_P(Formats, SoundWriterTest, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

// Resampled for Opus, the same samples give the same sound every time.
TEST(WriteSoundFile, ResampledSoundIsTheSameEveryTime)
{
    test::TempFolder folder;
    const std::vector<std::int16_t> tone = Tone(220, 2.0);
    for (const char* name : {"first.opus", "second.opus"})
        WriteSoundFile(folder / name, SoundFormat::Opus, kRate, {}, [&](const SampleSink& sink) { sink(tone); });
    EXPECT_EQ(ReadSound(folder / "first.opus").samples, ReadSound(folder / "second.opus").samples);
}

TEST(SoundFileRate, OpusTakesTheNextRateItKnows)
{
    EXPECT_EQ(SoundFileRate(SoundFormat::Opus, 22050), 24000);
    EXPECT_EQ(SoundFileRate(SoundFormat::Opus, 16000), 16000);
    EXPECT_EQ(SoundFileRate(SoundFormat::Opus, 44100), 48000);
    EXPECT_EQ(SoundFileRate(SoundFormat::Opus, 96000), 48000);
    EXPECT_EQ(SoundFileRate(SoundFormat::Flac, 22050), 22050);
}

// A full disk, and a failure of whatever produces the samples: the old file stays as it was and
// nothing else is left in the folder.
TEST(WriteSoundFile, FailureLeavesTheOldFileAndNothingElse)
{
    test::TempFolder folder;
    const std::string path = folder / "book.wav";
    test::WriteBytes(path, "old content");
    const std::vector<std::int16_t> tone = Tone(220, 10.0);
    {
        test::FileSizeLimit limit(64 * 1024);
        EXPECT_THROW(WriteSoundFile(path, SoundFormat::Wav, kRate, {}, [&](const SampleSink& sink) { sink(tone); }),
                     EWriteError);
    }
    EXPECT_THROW(WriteSoundFile(path, SoundFormat::Flac, kRate, {},
                                [&](const SampleSink& sink) {
                                    sink(tone);
                                    throw ESoundCancelled();
                                }),
                 ESoundCancelled);
    EXPECT_EQ(test::ReadBytes(path), "old content");
    EXPECT_EQ(folder.Names(), std::set<std::string>{"book.wav"});
}

TEST(WriteSoundFile, ReplacesAnExistingFileKeepingItsPermissions)
{
    test::TempFolder folder;
    const std::string path = folder / "book.flac";
    test::WriteBytes(path, "old content");
    chmod(path.c_str(), 0640);
    WriteSoundFile(path, SoundFormat::Flac, kRate, {}, [&](const SampleSink& sink) { sink(Tone(220, 0.5)); });
    EXPECT_EQ(ReadSound(path).info.samplerate, kRate);
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

} // namespace
} // namespace sermora
