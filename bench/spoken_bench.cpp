// Speed of the spoken text on real books: the two novels of the shared books folder, one to
// sixteen copies of them, through the spoken layer alone, through SAPI tags in UTF-8 printed and
// spoken, side by side, and through SSML, which always has the spoken text. The copies show
// whether the time grows with the text alone.
//
//   spoken_bench [--benchmark_filter=...]   (SERMORA_BOOKS names the folder of the books)

#include "document/DecodedText.h"
#include "document/TextFile.h"
#include "speakable/SpeakableText.h"
#include "spoken/SpokenText.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace sermora {
namespace {

std::string BooksFolder()
{
    const char* folder = std::getenv("SERMORA_BOOKS");
    return folder != nullptr ? folder : SERMORA_BOOKS;
}

// The two novels, one paragraph a line, in UTF-8.
const std::string& Novels()
{
    static const std::string novels = [] {
        std::string text;
        for (const char* name : {"pushkin_kapitanskaya_dochka.txt", "turgenev_ottsy_i_deti.txt"}) {
            std::ifstream in(BooksFolder() + "/" + name, std::ios::binary);
            if (!in)
                throw std::runtime_error("cannot read " + BooksFolder() + "/" + name + " (set SERMORA_BOOKS)");
            text.append(std::istreambuf_iterator<char>(in), {});
            text += '\n';
        }
        return text;
    }();
    return novels;
}

std::string Copies(std::int64_t count)
{
    std::string text;
    for (std::int64_t i = 0; i < count; ++i)
        text += Novels();
    return text;
}

DecodedText Decoded(const std::string& utf8)
{
    FileContent content{std::make_unique<char[]>(utf8.size()), utf8.size()};
    std::memcpy(content.data.get(), utf8.data(), utf8.size());
    return DecodeText(std::move(content), TextEncoding::Utf8);
}

void BM_SpokenLayer(benchmark::State& state)
{
    const std::string text = Copies(state.range(0));
    std::vector<std::string_view> lines;
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        lines.push_back(std::string_view(text).substr(from, end - from));
        from = end + 1;
    }
    SpokenText spoken(SpokenOptions{});
    std::vector<SpokenChange> changes;
    for (auto _ : state) {
        std::size_t count = 0;
        for (const std::string_view line : lines) {
            spoken.Speak(line, {LineRole::Text, LineRole::Text}, changes);
            count += changes.size();
        }
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.SetComplexityN(static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_SpokenLayer)->RangeMultiplier(4)->Range(1, 16)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// The output of the whole run, as SaveSpeakable makes it, of a fresh copy of the decoded text
// each time: the passes mark the text they are given.
void RunSpeakable(benchmark::State& state, OutputFormat format, bool spokenSapi)
{
    const std::string text = Copies(state.range(0));
    const DecodedText decoded = Decoded(text);
    SpeakableOptions options;
    options.format = format;
    options.outputEncoding = TextEncoding::Utf8;
    options.spokenSapi = spokenSapi;
    options.authorVoice = "ru";
    options.speechVoice = "ru+f5";
    for (auto _ : state) {
        state.PauseTiming();
        DecodedText copy = decoded;
        state.ResumeTiming();
        std::size_t bytes = 0;
        MakeSpeakable(copy, options, [&](std::string_view line) { bytes += line.size(); });
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.SetComplexityN(static_cast<std::int64_t>(text.size()));
}

void BM_SapiPrinted(benchmark::State& state) { RunSpeakable(state, OutputFormat::Sapi, false); }
void BM_SapiSpoken(benchmark::State& state) { RunSpeakable(state, OutputFormat::Sapi, true); }
void BM_Ssml(benchmark::State& state) { RunSpeakable(state, OutputFormat::Ssml, false); }
BENCHMARK(BM_SapiPrinted)->RangeMultiplier(4)->Range(1, 16)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_SapiSpoken)->RangeMultiplier(4)->Range(1, 16)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_Ssml)->RangeMultiplier(4)->Range(1, 16)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

} // namespace
} // namespace sermora
