// Sound files as libsndfile reads them back: each format at its rate and length, with its tags
// and the sound it was given, and as a stream gets it; a full disk leaves nothing half-made.

#include "CaseName.h"
#include "FileFixtures.h"
#include "SoundSignals.h"

#include "audio/SoundError.h"
#include "audio/SoundFile.h"
#include "audio/SoundWriter.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace sermora {
namespace {

constexpr int kRate = 22050;

// A tone of `hertz` for `seconds`.
std::vector<std::int16_t> Tone(double hertz, double seconds) { return test::Tone(hertz, seconds, kRate, 16000); }

// `seconds` of noise, which fills any bitrate.
std::vector<std::int16_t> Noise(double seconds) { return test::Noise(seconds, kRate, 16000); }

SoundTags ChapterTags()
{
    SoundTags tags;
    tags.title = "Глава 1";
    tags.artist = "Автор";
    tags.track = 3;
    tags.album = "Книга";
    return tags;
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

// What a stream, which cannot go back, gets of a format.
enum class AsAStream {
    Refused,            // the header is completed after the sound
    TheSameSamples,     // the file's sound, in pages of their own
    TheFileButItsStart, // the file's bytes, but for totals the file gets at its start (FLAC) or a
                        // frame of them there (MP3)
};

struct FormatCase {
    const char* name;
    SoundFormat format;
    int fileRate;
    int majorFormat;
    std::string magic; // the first bytes of the file
    AsAStream stream;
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
    WriteSoundFile(path, c.format, kRate, ChapterTags(), 0, [&](SoundWriter& writer) {
        // Blocks of every size, as an engine hands them over.
        std::span<const std::int16_t> rest(tone);
        for (std::size_t size = 1; !rest.empty(); size = size * 7 + 3) {
            const std::size_t taken = std::min(size, rest.size());
            writer.Write(rest.first(taken));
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

// The whole of a file saved to a full disk fails, naming the file and why; the old file stays as
// it was, replaced or written in place, and nothing else is left in the folder.
TEST_P(SoundWriterTest, FullDiskFailsNamingTheFileAndKeepsTheOldOne)
{
    const std::string path = folder_ / (std::string("book.") + GetParam().name);
    test::WriteBytes(path, "old content");
    const std::vector<std::int16_t> noise = Noise(10.0);
    for (const bool hardLinked : {false, true}) {
        if (hardLinked)
            std::filesystem::create_hard_link(path, folder_ / "link");
        try {
            const test::FileSizeLimit limit(16 * 1024);
            WriteSoundFile(path, GetParam().format, kRate, {}, 0, [&](SoundWriter& writer) { writer.Write(noise); });
            ADD_FAILURE() << "no failure";
        } catch (const EWriteError& error) {
            EXPECT_EQ(std::string(error.what()), "Cannot write \"" + path + "\": File too large");
        }
        EXPECT_TRUE(test::ReadBytes(path) == "old content") << "the old file is not kept";
    }
    EXPECT_EQ(folder_.Names(), (std::set<std::string>{"link", std::string("book.") + GetParam().name}));
}

// Bytes written to the write end of a pipe, read on a thread of their own.
std::string WrittenToAPipe(const std::function<void(const FileRef& pipe)>& write)
{
    int ends[2];
    if (pipe(ends) != 0)
        throw std::runtime_error("pipe failed");
    std::string bytes;
    std::thread reader([&] {
        char block[1 << 16];
        for (ssize_t got; (got = read(ends[0], block, sizeof block)) > 0;)
            bytes.append(block, static_cast<std::size_t>(got));
    });
    try {
        write(FileRef("/dev/stdout", ends[1]));
    } catch (...) {
        close(ends[1]);
        reader.join();
        close(ends[0]);
        throw;
    }
    close(ends[1]);
    reader.join();
    close(ends[0]);
    return bytes;
}

// A pipe, as a device or a FIFO, takes the sound front to back, or refuses it before a byte when
// the format must go back to its header.
TEST_P(SoundWriterTest, StreamGetsTheSoundOrARefusal)
{
    const FormatCase& c = GetParam();
    const std::vector<std::int16_t> tone = Tone(220, 2.0);
    const auto produce = [&](SoundWriter& writer) { writer.Write(tone); };
    const std::string file = folder_ / (std::string("tone.") + c.name);
    WriteSoundFile(file, c.format, kRate, ChapterTags(), 0, produce);
    std::string streamed;
    try {
        streamed = WrittenToAPipe([&](const FileRef& pipe) {
            WriteSoundFile(pipe, c.format, kRate, ChapterTags(), 0, produce);
        });
        EXPECT_NE(c.stream, AsAStream::Refused) << "written";
    } catch (const ESoundError& error) {
        EXPECT_EQ(c.stream, AsAStream::Refused) << error.what();
        EXPECT_EQ(std::string(error.what()), "Cannot write wav sound to \"/dev/stdout\": it is a stream, and the "
                                             "header of a wav file is completed after its sound");
    }
    const std::string written = test::ReadBytes(file);
    // The totals of FLAC's first block and of MP3's first frame, filled in once the sound is
    // written, lie in the first few hundred bytes.
    constexpr std::size_t kHeader = 1024;
    switch (c.stream) {
    case AsAStream::Refused:
        EXPECT_EQ(streamed, "");
        break;
    case AsAStream::TheSameSamples:
        test::WriteBytes(folder_ / (std::string("streamed.") + c.name), streamed);
        EXPECT_EQ(ReadSound(folder_ / (std::string("streamed.") + c.name)).samples, ReadSound(file).samples);
        break;
    case AsAStream::TheFileButItsStart:
        EXPECT_LE(streamed.size(), written.size());
        EXPECT_TRUE(std::string_view(written).ends_with(streamed.substr(kHeader)));
        EXPECT_FALSE(streamed.substr(0, kHeader) == written.substr(0, kHeader));
        break;
    }
}

const FormatCase kFormats[] = {
    // A WAV file short of 4 GiB is no RF64 file: a RIFF file of the extensible kind.
    {"wav", SoundFormat::Wav, kRate, SF_FORMAT_WAVEX, "RIFF", AsAStream::Refused},
    {"flac", SoundFormat::Flac, kRate, SF_FORMAT_FLAC, "fLaC", AsAStream::TheFileButItsStart},
    {"ogg", SoundFormat::Ogg, kRate, SF_FORMAT_OGG, "OggS", AsAStream::TheSameSamples},
    {"opus", SoundFormat::Opus, 24000, SF_FORMAT_OGG, "OggS", AsAStream::TheSameSamples},
    // The tags first, in ID3v2.
    {"mp3", SoundFormat::Mp3, kRate, SF_FORMAT_MPEG, "ID3", AsAStream::TheFileButItsStart},
};

INSTANTIATE_TEST_SUITE_P(Formats, SoundWriterTest, ::testing::ValuesIn(kFormats),
                         sermora::test::CaseName());

// Resampled for Opus, the same samples give the same file every time.
TEST(WriteSoundFile, ResampledSoundIsTheSameEveryTime)
{
    test::TempFolder folder;
    const std::vector<std::int16_t> tone = Tone(220, 2.0);
    for (const char* name : {"first.opus", "second.opus"})
        WriteSoundFile(folder / name, SoundFormat::Opus, kRate, {}, 0, [&](SoundWriter& writer) { writer.Write(tone); });
    EXPECT_EQ(ReadSound(folder / "first.opus").samples, ReadSound(folder / "second.opus").samples);
    EXPECT_TRUE(test::ReadBytes(folder / "first.opus") == test::ReadBytes(folder / "second.opus"));
}

TEST(SoundFileRate, OpusTakesTheNextRateItKnows)
{
    EXPECT_EQ(SoundFileRate(SoundFormat::Opus, 22050), 24000);
    EXPECT_EQ(SoundFileRate(SoundFormat::Opus, 16000), 16000);
    EXPECT_EQ(SoundFileRate(SoundFormat::Opus, 44100), 48000);
    EXPECT_EQ(SoundFileRate(SoundFormat::Opus, 96000), 48000);
    EXPECT_EQ(SoundFileRate(SoundFormat::Flac, 22050), 22050);
}

// A failure of whatever produces the samples: the old file stays as it was and nothing else is
// left in the folder.
TEST(WriteSoundFile, FailureLeavesTheOldFileAndNothingElse)
{
    test::TempFolder folder;
    const std::string path = folder / "book.wav";
    test::WriteBytes(path, "old content");
    const std::vector<std::int16_t> tone = Tone(220, 10.0);
    EXPECT_THROW(WriteSoundFile(path, SoundFormat::Flac, kRate, {}, 0,
                                [&](SoundWriter& writer) {
                                    writer.Write(tone);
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
    WriteSoundFile(path, SoundFormat::Flac, kRate, {}, 0, [&](SoundWriter& writer) { writer.Write(Tone(220, 0.5)); });
    EXPECT_EQ(ReadSound(path).info.samplerate, kRate);
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

} // namespace
} // namespace sermora
