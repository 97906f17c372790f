// Sound files of FFmpeg's formats as FFmpeg's own reader reads them back: their chapter marks
// where the sound reached them, with their titles, the book's tags and its cover, in each
// format's own way of holding them; M4B refused to a stream; and the marks of a rendered book at
// the boundaries of its chapters' sound.

#include "CaseName.h"
#include "FileFixtures.h"
#include "SoundSignals.h"

#include "audio/ChapterFileName.h"
#include "audio/EspeakEngine.h"
#include "audio/SoundBook.h"
#include "audio/SoundError.h"
#include "audio/SoundFile.h"
#include "document/CodePage.h"
#include "voices/EspeakVoices.h"

#include <gtest/gtest.h>
#include <sndfile.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace sermora {
namespace {

constexpr int kRate = 22050;

// A tone of `hertz` for `seconds`.
std::vector<std::int16_t> Tone(double hertz, double seconds) { return test::Tone(hertz, seconds, kRate, 12000); }

// `seconds` of noise, which fills any bitrate.
std::vector<std::int16_t> Noise(double seconds) { return test::Noise(seconds, kRate, 8000); }

struct ChapterBack {
    double start = 0; // seconds
    std::string title;
};

// What libavformat reads of a file.
struct AvReadBack {
    std::map<std::string, std::string> tags; // the file's and its audio stream's, lower-case names
    std::vector<ChapterBack> chapters;
    std::string cover; // the attached picture's bytes
    double duration = 0;
};

AvReadBack ReadWithFfmpeg(const std::string& path)
{
    AVFormatContext* file = nullptr;
    if (avformat_open_input(&file, path.c_str(), nullptr, nullptr) < 0)
        throw std::runtime_error("libavformat cannot open " + path);
    avformat_find_stream_info(file, nullptr);
    AvReadBack back;
    const auto take = [&back](const AVDictionary* tags) {
        const AVDictionaryEntry* tag = nullptr;
        while ((tag = av_dict_get(tags, "", tag, AV_DICT_IGNORE_SUFFIX)) != nullptr) {
            std::string key = tag->key;
            for (char& c : key)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            back.tags[key] = tag->value;
        }
    };
    take(file->metadata);
    for (unsigned i = 0; i < file->nb_streams; ++i) {
        const AVStream* stream = file->streams[i];
        if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC)
            back.cover.assign(reinterpret_cast<const char*>(stream->attached_pic.data),
                              static_cast<std::size_t>(stream->attached_pic.size));
        else if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            take(stream->metadata);
    }
    for (unsigned i = 0; i < file->nb_chapters; ++i) {
        const AVChapter* chapter = file->chapters[i];
        const AVDictionaryEntry* title = av_dict_get(chapter->metadata, "title", nullptr, 0);
        back.chapters.push_back({double(chapter->start) * av_q2d(chapter->time_base), title ? title->value : ""});
    }
    std::sort(back.chapters.begin(), back.chapters.end(),
              [](const ChapterBack& a, const ChapterBack& b) { return a.start < b.start; });
    back.duration = double(file->duration) / AV_TIME_BASE;
    avformat_close_input(&file);
    return back;
}

const std::string kCover = "\xFF\xD8\xFF\xE0" + std::string("\0\x10", 2) + "JFIF the cover's bytes";

struct AvCase {
    const char* name;
    SoundFormat format;
    std::vector<std::string> inTheFile; // bytes the file holds, as its format writes its marks
};

class AvSoundTest : public ::testing::TestWithParam<AvCase> {
protected:
    test::TempFolder folder_;
};

// Three chapters of a tone, marked at 0, 1 and 2.5 seconds.
TEST_P(AvSoundTest, ChaptersTagsAndCoverReadBack)
{
    const AvCase& c = GetParam();
    SoundTags tags;
    tags.title = "Капитанская дочка";
    tags.artist = "Александр Пушкин";
    tags.album = "Капитанская дочка";
    tags.year = "1836";
    tags.cover = kCover;
    tags.chapters = {{0, "Глава I. Сержант гвардии"}, {0, "Глава II. Вожатый"}, {0, "Глава III"}};
    const std::string path = folder_ / (std::string("book.") + c.name);
    WriteSoundFile(path, c.format, kRate, tags, 0, [](SoundWriter& writer) {
        writer.Write(Tone(220, 1.0));
        writer.StartChapter(1);
        writer.Write(Tone(330, 1.5));
        writer.StartChapter(2);
        writer.Write(Tone(440, 0.5));
    });

    const AvReadBack back = ReadWithFfmpeg(path);
    ASSERT_EQ(back.chapters.size(), 3u);
    const double starts[] = {0, 1.0, 2.5};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(back.chapters[i].start, starts[i], 0.05) << "chapter " << i + 1;
        EXPECT_EQ(back.chapters[i].title, tags.chapters[i].title);
    }
    EXPECT_NEAR(back.duration, 3.0, 0.1);
    EXPECT_EQ(back.tags.at("title"), tags.title);
    EXPECT_EQ(back.tags.at("artist"), tags.artist);
    EXPECT_EQ(back.tags.at("album"), tags.album);
    EXPECT_EQ(back.tags.at("date").substr(0, 4), "1836");
    EXPECT_TRUE(back.cover == kCover) << back.cover.size() << " bytes of cover";
    const std::string bytes = test::ReadBytes(path);
    for (const std::string& held : c.inTheFile)
        EXPECT_NE(bytes.find(held), std::string::npos) << held;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, AvSoundTest,
    ::testing::Values(
        AvCase{"m4b", SoundFormat::M4b, {"ftypM4A", "chap", "covr"}},
        AvCase{"ogg", SoundFormat::Ogg,
               {"CHAPTER001=00:00:00.000", "CHAPTER002=00:00:01.000", "CHAPTER003=00:00:02.500",
                "CHAPTER002NAME=Глава II. Вожатый", "METADATA_BLOCK_PICTURE="}},
        AvCase{"opus", SoundFormat::Opus, {"CHAPTER003=00:00:02.500", "CHAPTER003NAME=Глава III"}},
        // ID3v2.4 first, with its chapter frames and the picture.
        AvCase{"mp3", SoundFormat::Mp3, {std::string("ID3\x04", 4), "CTOC", "CHAP", "APIC", "TIT2"}}),
    sermora::test::CaseName());

// A bitrate that is asked for is the one the file is encoded at, near enough.
TEST(AvSound, BitrateIsTheOneAskedFor)
{
    test::TempFolder folder;
    for (const int kbps : {32, 96}) {
        const std::string path = folder / ("book" + std::to_string(kbps) + ".m4b");
        WriteSoundFile(path, SoundFormat::M4b, kRate, {}, kbps * 1000,
                       [](SoundWriter& writer) { writer.Write(Noise(4.0)); });
        const double bitsPerSecond = double(std::filesystem::file_size(path)) * 8 / 4.0;
        EXPECT_NEAR(bitsPerSecond / 1000, kbps, kbps * 0.35) << path;
    }
}

// Standard output as a pipe.
TEST(AvSound, M4bIsRefusedToAStream)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    try {
        WriteSoundFile(FileRef("/dev/stdout", ends[1]), SoundFormat::M4b, kRate, {}, 0,
                       [](SoundWriter&) { ADD_FAILURE() << "rendered"; });
        ADD_FAILURE() << "written";
    } catch (const ESoundError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot write m4b sound to \"/dev/stdout\": it is a stream, and an m4b file is an MP4 file, whose "
                  "index is written after its sound and points back into it");
    }
    close(ends[0]);
    close(ends[1]);
}

std::size_t FramesOf(const std::string& path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return 0;
    sf_close(file);
    return static_cast<std::size_t>(info.frames);
}

// A book rendered to one M4B file by espeak-ng marks each chapter where the sound of the
// chapters before it ends, as the files of the same book split by chapters measure it.
TEST(AvSound, RenderedBookIsMarkedAtTheBoundariesOfItsChapters)
{
    if (!EspeakVoices::Installed().Find("ru"))
        GTEST_SKIP() << "espeak-ng or its Russian voice is not installed";
    const std::vector<std::string> lines = {"Глава 1", "Он долго молчал у окна.", "Глава 2",
                                            "— Привет, как дела? — спросил он.", "Глава 3", "Конец."};
    test::TempFolder folder;
    const auto save = [&](SoundFormat format, bool split, const std::string& target) {
        DecodedText text;
        for (const std::string& line : lines)
            text.lines.Add(Utf8ToProgramCodePage(line));
        SpeakableOptions speakable;
        speakable.mode = DialogueMode::Book;
        speakable.authorVoice = "ru";
        speakable.speechVoice = "ru";
        EspeakEngine engine;
        SaveSound(text, speakable, engine, {format, split, 2, {"Книга", "Автор", "", ""}}, target, {});
    };
    save(SoundFormat::M4b, false, folder / "book.m4b");
    save(SoundFormat::Wav, true, folder / "split");
    const AvReadBack back = ReadWithFfmpeg(folder / "book.m4b");
    ASSERT_EQ(back.chapters.size(), 3u);
    double boundary = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string name = "Глава " + std::to_string(i + 1);
        EXPECT_NEAR(back.chapters[i].start, boundary, 0.05) << name;
        EXPECT_EQ(back.chapters[i].title, name);
        boundary += double(FramesOf(folder / ("split/" + ChapterFileName(int(i + 1), 3, name, "wav")))) / kRate;
    }
    EXPECT_NEAR(back.duration, boundary, 0.1);
}

} // namespace
} // namespace sermora
