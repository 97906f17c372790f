// Speed of rendering a generated Russian novel to sound with the installed espeak-ng: FLAC and
// Ogg Vorbis into one file, and Ogg Vorbis split by chapters, on one and on two worker
// processes. Each run reports its real-time factor, seconds of sound per second of wall time
// ("x_real_time"). The novel is a slice of 300 KB, with a chapter heading every 30 KB.

#include "FileFixtures.h"
#include "RussianText.h"

#include "audio/EspeakEngine.h"
#include "audio/SoundBook.h"
#include "document/CodePage.h"
#include "document/DecodedText.h"

#include <benchmark/benchmark.h>

#include <string>

namespace sermora {
namespace {

constexpr std::size_t kNovelBytes = 300 * 1000;
constexpr std::size_t kChapterBytes = 30 * 1000;

// The novel's lines, a heading "Глава N" before every 30 KB of them.
DecodedText Novel()
{
    const std::string text = bench::RussianText().Generate(kNovelBytes);
    DecodedText novel;
    std::size_t sinceHeading = kChapterBytes;
    int chapter = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        if (sinceHeading >= kChapterBytes) {
            novel.lines.Add(Utf8ToProgramCodePage("Глава " + std::to_string(++chapter)));
            sinceHeading = 0;
        }
        novel.lines.Add(std::string_view(text).substr(at, end - at));
        sinceHeading += end - at;
        at = end + 2;
    }
    return novel;
}

void RenderNovel(benchmark::State& state, SoundFormat format, bool split)
{
    static const DecodedText novel = Novel();
    const test::TempFolder folder;
    EspeakEngine engine;
    SpeakableOptions speakable;
    speakable.mode = DialogueMode::Book;
    speakable.authorVoice = "ru";
    speakable.speechVoice = "ru+f5";
    const SoundOptions options{format, split, static_cast<int>(state.range(0)), {"Роман", {}}};
    double seconds = 0;
    for (auto _ : state) {
        DecodedText text = novel;
        RenderControl control;
        control.progress = [&](const RenderProgress& progress) {
            seconds = double(progress.samples) / progress.sampleRate;
        };
        SaveSound(text, speakable, engine, options, folder.Path() + (split ? "/out" : "/novel"), control);
    }
    state.counters["x_real_time"] =
        benchmark::Counter(seconds * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["sound_hours"] = seconds / 3600;
}

void BM_Flac(benchmark::State& state) { RenderNovel(state, SoundFormat::Flac, false); }
void BM_Ogg(benchmark::State& state) { RenderNovel(state, SoundFormat::Ogg, false); }
void BM_OggByChapters(benchmark::State& state) { RenderNovel(state, SoundFormat::Ogg, true); }

BENCHMARK(BM_Flac)->Arg(1)->Arg(2)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Ogg)->Arg(1)->Arg(2)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_OggByChapters)->Arg(1)->Arg(2)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace
} // namespace sermora
