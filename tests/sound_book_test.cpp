// A book rendered by the real espeak-ng: the voices switch in the order of the tags, chapters
// go to their own files with the book's tags, and a voice the engine lacks stops the rendering
// before any file.

#include "CaseName.h"
#include "FileFixtures.h"
#include "PitchTrack.h"
#include "RussianText.h"

#include "audio/EspeakEngine.h"
#include "audio/SoundBook.h"
#include "audio/SoundError.h"
#include "document/CodePage.h"
#include "voices/EspeakVoices.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

namespace sermora {
namespace {

test::Recording ReadRecording(const std::string& path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return {};
    test::Recording recording{info.samplerate, std::vector<std::int16_t>(static_cast<std::size_t>(info.frames))};
    sf_read_short(file, recording.samples.data(), info.frames);
    sf_close(file);
    return recording;
}

// A file's title, artist, album and track number, as libsndfile reads them, a line each.
std::string TagsOf(const std::string& path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return "(cannot open)";
    std::string tags;
    for (const int type : {SF_STR_TITLE, SF_STR_ARTIST, SF_STR_ALBUM, SF_STR_TRACKNUMBER}) {
        const char* value = sf_get_string(file, type);
        tags.append(value != nullptr ? value : "").append("\n");
    }
    sf_close(file);
    return tags;
}

BookInfo BookOf(std::string title, std::string author)
{
    BookInfo book;
    book.title = std::move(title);
    book.author = std::move(author);
    return book;
}

const BookInfo kBook = BookOf("Книга", "Лев Толстой");

// What a test asks of the render; the rest as SoundOptions has it.
SoundOptions Options(SoundFormat format, int workers, bool splitChapters = false, const BookInfo& book = {})
{
    SoundOptions options;
    options.format = format;
    options.workers = workers;
    options.splitChapters = splitChapters;
    options.book = book;
    return options;
}

class SoundBookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!EspeakVoices::Installed().Find("ru") || !EspeakVoices::Installed().Find("ru+f5"))
            GTEST_SKIP() << "espeak-ng or its Russian voice is not installed";
    }

    // Renders the UTF-8 lines with a man's voice for the author and a woman's for the speech, or
    // for the speech of women only when `femaleVoice` is given.
    void Save(const std::vector<std::string>& lines, const SoundOptions& options, const std::string& target,
              std::string speechVoice = "ru+f5", std::string femaleVoice = "")
    {
        DecodedText text;
        for (const std::string& line : lines)
            text.lines.Add(Utf8ToProgramCodePage(line));
        SpeakableOptions speakable;
        speakable.mode = DialogueMode::Book;
        speakable.authorVoice = "ru";
        speakable.speechVoice = std::move(speechVoice);
        speakable.femaleVoice = std::move(femaleVoice);
        EspeakEngine engine;
        SaveSound(std::move(text), speakable, engine, options, target, {});
    }

    test::TempFolder folder_;
};

const std::vector<std::string> kDialogue = {
    "Он долго молчал у окна, глядя на дождь.",
    "— Привет, как дела, друг мой? — спросил он тихо. — Всё ли у тебя хорошо?",
    "Она улыбнулась ему в ответ.",
};

TEST_F(SoundBookTest, VoicesSwitchInTheOrderOfTheTags)
{
    // Two workers: the switches survive the cut into documents and the hand-over between them.
    for (const int workers : {1, 2}) {
        const std::string path = folder_ / ("book" + std::to_string(workers) + ".flac");
        Save(kDialogue, Options(SoundFormat::Flac, workers, false, kBook), path);
        const test::Recording recording = ReadRecording(path);
        ASSERT_EQ(recording.sampleRate, 22050);
        // Narration, speech, the author's remark, speech again, narration.
        EXPECT_EQ(test::VoiceOrder(test::PitchTrack(recording)), "LHLHL") << workers << " workers";
        // One file is the book: its title is the book's.
        EXPECT_EQ(TagsOf(path), "Книга\nЛев Толстой\nКнига\n\n");
    }
}

TEST_F(SoundBookTest, SameBookGivesTheSameSound)
{
    Save(kDialogue, Options(SoundFormat::Wav, 2), folder_ / "first.wav");
    // Whatever the process drew from rand() before: the woman's voice breathes with its noise.
    std::srand(4242);
    (void)std::rand();
    Save(kDialogue, Options(SoundFormat::Wav, 1), folder_ / "second.wav");
    EXPECT_EQ(ReadRecording(folder_ / "first.wav").samples, ReadRecording(folder_ / "second.wav").samples);
}

// A made-up book of some 20 KB: a few documents of sound, in the voices of men and women.
DecodedText MadeUpBook()
{
    const std::string text = bench::RussianText().Generate(20 * 1000);
    DecodedText book;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        book.lines.Add(std::string_view(text).substr(at, end - at));
        at = end + 2;
    }
    return book;
}

SpeakableOptions BookVoices()
{
    SpeakableOptions speakable;
    speakable.mode = DialogueMode::Book;
    speakable.authorVoice = "ru";
    speakable.speechVoice = "ru+f5"; // a voice that breathes: its noise is drawn at random
    return speakable;
}

// The samples of each document when the jobs, a document each, are rendered in `order`.
std::vector<std::vector<std::int16_t>> DocumentSamples(const std::vector<std::string>& documents,
                                                       const std::vector<std::size_t>& order, int workers)
{
    std::vector<SoundJob> jobs;
    for (const std::size_t document : order)
        jobs.push_back({{documents[document]}, std::nullopt, std::nullopt});
    std::vector<std::vector<std::int16_t>> samples(documents.size());
    std::size_t job = 0;
    RenderControl control;
    control.jobDone = [&](std::size_t) { ++job; };
    EspeakEngine engine;
    RenderInWorkers(engine, jobs, workers, [&](std::span<const std::int16_t> block) {
        samples[order[job]].insert(samples[order[job]].end(), block.begin(), block.end());
    }, control);
    return samples;
}

TEST_F(SoundBookTest, EveryDocumentSoundsTheSameWhateverWasRenderedBefore)
{
    DecodedText book = MadeUpBook();
    const std::vector<std::string> documents = SoundDocuments(book, BookVoices());
    ASSERT_GE(documents.size(), 3u);
    std::vector<std::size_t> order(documents.size());
    std::iota(order.begin(), order.end(), 0);
    const std::vector<std::vector<std::int16_t>> inOrder = DocumentSamples(documents, order, 1);
    EXPECT_EQ(DocumentSamples(documents, order, 3), inOrder);
    std::reverse(order.begin(), order.end());
    EXPECT_EQ(DocumentSamples(documents, order, 1), inOrder);
    std::rotate(order.begin(), order.begin() + 1, order.end());
    EXPECT_EQ(DocumentSamples(documents, order, 2), inOrder);
}

TEST_F(SoundBookTest, SameBookGivesTheSameBytesOnAnyWorkers)
{
    EspeakEngine engine;
    for (const int workers : {1, 3}) {
        // What the process drew before, as a library it uses may seed rand(), is no part of it.
        std::srand(static_cast<unsigned>(workers));
        SoundOptions options = Options(SoundFormat::Wav, workers);
        options.resume = false; // each run renders every document itself
        SaveSound(MadeUpBook(), BookVoices(), engine, options, folder_ / (std::to_string(workers) + ".wav"), {});
    }
    // Compared whole, not printed: they are megabytes.
    EXPECT_TRUE(test::ReadBytes(folder_ / "1.wav") == test::ReadBytes(folder_ / "3.wav"));
}

TEST_F(SoundBookTest, ChaptersGoToNumberedFilesWithTheirTitles)
{
    const std::string out = folder_ / "out";
    Save({"Вступление.", "Глава 1", "Он молчал.", "* * *", "— Да, конечно, я приду к тебе завтра утром, — сказала она тихо.", "Глава 2/3", "Конец."},
         Options(SoundFormat::Ogg, 2, true, kBook), out);
    // The short line before the first heading and the scene break are the first chapter's.
    EXPECT_EQ(test::TempFolder::NamesIn(out), (std::set<std::string>{"001 - Глава 1.ogg", "002 - Глава 2 3.ogg"}));
    EXPECT_EQ(TagsOf(out + "/001 - Глава 1.ogg"), "Глава 1\nЛев Толстой\nКнига\n1\n");
    EXPECT_EQ(test::VoiceOrder(test::PitchTrack(ReadRecording(out + "/001 - Глава 1.ogg"))), "LHL");
}

TEST_F(SoundBookTest, UnknownVoiceFailsBeforeAnyFile)
{
    EXPECT_THROW(Save(kDialogue, Options(SoundFormat::Ogg, 1), folder_ / "book.ogg", "Nobody+Such"), ESoundError);
    EXPECT_THROW(Save(kDialogue, Options(SoundFormat::Ogg, 1, true), folder_ / "out", "Nobody+Such"), ESoundError);
    EXPECT_THROW(Save(kDialogue, Options(SoundFormat::Ogg, 1), folder_ / "book.ogg", "ru", "Nobody+Such"),
                 ESoundError);
    EXPECT_TRUE(folder_.Names().empty());
}

// A man's speech and a woman's, the speech voice a man's: only the woman's is high.
TEST_F(SoundBookTest, WomenSpeakWithTheVoiceOfWomen)
{
    const std::vector<std::string> lines = {
        "— Пойдём со мной, мой дорогой друг, — сказал он тихо.",
        "— Я приду к тебе завтра утром, не раньше, — ответила она.",
    };
    Save(lines, Options(SoundFormat::Flac, 1), folder_ / "book.flac", "ru", "ru+f5");
    EXPECT_EQ(test::VoiceOrder(test::PitchTrack(ReadRecording(folder_ / "book.flac"))), "LHL");
}

struct ListedVoice {
    const char* name;
    const char* listed; // as the voice lists give it
    bool renders;
};

class ListedVoiceRenders : public ::testing::TestWithParam<ListedVoice> {
protected:
    void SetUp() override
    {
        if (!EspeakVoices::Installed().Find("ru"))
            GTEST_SKIP() << "espeak-ng or its Russian voice is not installed";
    }
};

TEST_P(ListedVoiceRenders, AsTheEngineKnowsIt)
{
    EXPECT_EQ(EspeakHasVoice(GetParam().listed), GetParam().renders);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ListedVoiceRenders,
    ::testing::Values(ListedVoice{"ModuleVoice", "Russian", true}, ListedVoice{"ModuleVariant", "Russian+Alicia", true},
                      ListedVoice{"EngineName", "ru", true}, ListedVoice{"EngineVariant", "ru+f5", true},
                      // The voices of speech-dispatcher's other modules.
                      ListedVoice{"RhVoice", "Anna", false}, ListedVoice{"Festival", "ru_RU_msu_ru_nsh_clunits", false},
                      ListedVoice{"UnknownVariant", "Russian+Nobody", false}, ListedVoice{"Empty", "", false}),
    sermora::test::CaseName());

} // namespace
} // namespace sermora
