// Speed of reading, processing and writing the generated 100 MB novel in the command line's
// encodings and formats: decoding to the program's code page, telling the encoding, and making
// the SAPI or SSML output, beside the Windows-1251 run of the dialogue passes.

#include "RussianText.h"
#include "TempFolder.h"

#include "dialogue/VoiceTags.h"
#include "document/DecodedText.h"
#include "document/EncodingDetection.h"
#include "document/Iconv.h"
#include "document/TextFile.h"
#include "speakable/InputText.h"
#include "speakable/SpeakableText.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace sermora {
namespace {

constexpr std::size_t kNovelBytes = std::size_t{100} << 20;

const std::string& Windows1251Novel()
{
    static const std::string novel = bench::RussianText().Generate(kNovelBytes);
    return novel;
}

std::string Converted(std::string_view text, TextEncoding to)
{
    Iconv converter(IconvName(to), IconvName(TextEncoding::Windows1251));
    std::string out;
    converter.Append(text, out);
    return out;
}

// The novel in `encoding`; KOI8-R has no em dash, so its dialogue is set off with hyphens, as
// such texts are. The stress mark variant is UTF-8 with a stress mark on one word in four, each of
// them a character Windows-1251 lacks.
enum class Variant { Windows1251, Utf8, Utf16LE, Koi8R, Utf8StressMarks };

const std::string& Novel(Variant variant)
{
    static std::map<Variant, std::string> novels;
    auto found = novels.find(variant);
    if (found != novels.end())
        return found->second;
    std::string text = Windows1251Novel();
    switch (variant) {
    case Variant::Windows1251: break;
    case Variant::Utf8: text = Converted(text, TextEncoding::Utf8); break;
    case Variant::Utf16LE: text = "\xFF\xFE" + Converted(text, TextEncoding::Utf16LE); break;
    case Variant::Koi8R:
        for (char& c : text)
            if (c == '\x97')
                c = '-';
        text = Converted(text, TextEncoding::Koi8R);
        break;
    case Variant::Utf8StressMarks: {
        const std::string utf8 = Converted(text, TextEncoding::Utf8);
        text.clear();
        int words = 0;
        for (const char c : utf8) {
            if (c == ' ' && ++words % 4 == 0)
                text += "\xCC\x81";
            text += c;
        }
        break;
    }
    }
    return novels.emplace(variant, std::move(text)).first->second;
}

TextEncoding EncodingOf(Variant variant)
{
    switch (variant) {
    case Variant::Windows1251: return TextEncoding::Windows1251;
    case Variant::Utf16LE: return TextEncoding::Utf16LE;
    case Variant::Koi8R: return TextEncoding::Koi8R;
    default: return TextEncoding::Utf8;
    }
}

FileContent ContentOf(const std::string& bytes)
{
    FileContent content;
    content.size = bytes.size();
    content.data = std::make_unique_for_overwrite<char[]>(bytes.size());
    std::memcpy(content.data.get(), bytes.data(), bytes.size());
    return content;
}

void SetBytes(benchmark::State& state, std::size_t bytes)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_DecodeText(benchmark::State& state, Variant variant)
{
    const std::string& bytes = Novel(variant);
    for (auto _ : state) {
        state.PauseTiming();
        FileContent content = ContentOf(bytes);
        state.ResumeTiming();
        DecodedText text = DecodeText(std::move(content), EncodingOf(variant));
        benchmark::DoNotOptimize(text.lines.Count());
        state.PauseTiming();
        text = DecodedText();
        state.ResumeTiming();
    }
    SetBytes(state, bytes.size());
}
BENCHMARK_CAPTURE(BM_DecodeText, Windows1251, Variant::Windows1251)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeText, Utf8, Variant::Utf8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeText, Utf16LE, Variant::Utf16LE)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeText, Koi8R, Variant::Koi8R)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeText, Utf8StressMarks, Variant::Utf8StressMarks)->Unit(benchmark::kMillisecond);

void BM_DetectEncoding(benchmark::State& state, Variant variant)
{
    const std::string& bytes = Novel(variant);
    for (auto _ : state)
        benchmark::DoNotOptimize(DetectEncoding(bytes).encoding);
    SetBytes(state, bytes.size());
}
BENCHMARK_CAPTURE(BM_DetectEncoding, Windows1251, Variant::Windows1251)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DetectEncoding, Utf8, Variant::Utf8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DetectEncoding, Koi8R, Variant::Koi8R)->Unit(benchmark::kMillisecond);

// The passes and the output from a decoded novel; bytes are those of the input.
void BM_MakeSpeakable(benchmark::State& state, Variant variant, DialogueMode mode, OutputFormat format)
{
    const std::string& bytes = Novel(variant);
    SpeakableOptions options;
    options.mode = mode;
    options.format = format;
    options.authorVoice = "Рассказчик";
    options.speechVoice = "Собеседник";
    std::size_t outputBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        DecodedText text = DecodeText(ContentOf(bytes), EncodingOf(variant));
        state.ResumeTiming();
        MakeSpeakable(std::move(text), options, [&](std::string_view line) { outputBytes += line.size(); });
    }
    benchmark::DoNotOptimize(outputBytes);
    SetBytes(state, bytes.size());
}
BENCHMARK_CAPTURE(BM_MakeSpeakable, SapiWindows1251, Variant::Windows1251, DialogueMode::Exact, OutputFormat::Sapi)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MakeSpeakable, SapiUtf8, Variant::Utf8, DialogueMode::Exact, OutputFormat::Sapi)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MakeSpeakable, SapiKoi8R, Variant::Koi8R, DialogueMode::Exact, OutputFormat::Sapi)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MakeSpeakable, SapiUtf8StressMarks, Variant::Utf8StressMarks, DialogueMode::Exact, OutputFormat::Sapi)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MakeSpeakable, SsmlWindows1251, Variant::Windows1251, DialogueMode::Exact, OutputFormat::Ssml)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MakeSpeakable, SsmlUtf8, Variant::Utf8, DialogueMode::Exact, OutputFormat::Ssml)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MakeSpeakable, SsmlUtf8Book, Variant::Utf8, DialogueMode::Book, OutputFormat::Ssml)
    ->Unit(benchmark::kMillisecond);

// A whole conversion from file to file, as the command line runs it: reading, telling the
// encoding, decoding, the passes, the output and saving. The files live in a folder of /tmp.
class NovelFiles {
public:
    std::string Input(Variant variant)
    {
        const std::string path = folder_ / ("novel" + std::to_string(static_cast<int>(variant)) + ".txt");
        if (!std::filesystem::exists(path))
            WriteTextFile(Novel(variant), path);
        return path;
    }
    std::string Output() const { return folder_ / "out.txt"; }

private:
    test::TempFolder folder_{"sermora-bench"};
};

NovelFiles& Files()
{
    static NovelFiles files;
    return files;
}

void BM_ConvertTextFile(benchmark::State& state, Variant variant, OutputFormat format, bool detect)
{
    const std::string input = Files().Input(variant);
    SpeakableOptions options;
    options.format = format;
    options.authorVoice = "Рассказчик";
    options.speechVoice = "Собеседник";
    const std::optional<TextEncoding> encoding = detect ? std::nullopt : std::optional(EncodingOf(variant));
    for (auto _ : state) {
        InputText text = ReadInputText(input, encoding);
        SaveSpeakable(std::move(text.text), options, Files().Output());
    }
    SetBytes(state, Novel(variant).size());
}
// A warm-up run first, so that every conversion finds its files cached and the allocator's
// memory in use, as the first one would not.
BENCHMARK_CAPTURE(BM_ConvertTextFile, SapiWindows1251, Variant::Windows1251, OutputFormat::Sapi, false)
    ->MinWarmUpTime(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertTextFile, SapiUtf8Detected, Variant::Utf8, OutputFormat::Sapi, true)
    ->MinWarmUpTime(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertTextFile, SapiKoi8RDetected, Variant::Koi8R, OutputFormat::Sapi, true)
    ->MinWarmUpTime(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertTextFile, SsmlUtf8Detected, Variant::Utf8, OutputFormat::Ssml, true)
    ->MinWarmUpTime(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertTextFile, SsmlWindows1251, Variant::Windows1251, OutputFormat::Ssml, false)
    ->MinWarmUpTime(1)->Unit(benchmark::kMillisecond);

// The GUI's run from file to file on the same novel, for comparison.
void BM_ReadProcessWrite(benchmark::State& state)
{
    const std::string input = Files().Input(Variant::Windows1251);
    for (auto _ : state) {
        TStringList lines;
        ReadTextLines(lines, input);
        ProcessDialogues(lines, "\xd0\xe0\xf1\xf1\xea\xe0\xe7\xf7\xe8\xea", "\xd1\xee\xe1\xe5\xf1\xe5\xe4\xed\xe8\xea", {});
        WriteTextLines(lines, Files().Output());
    }
    SetBytes(state, Novel(Variant::Windows1251).size());
}
BENCHMARK(BM_ReadProcessWrite)->MinWarmUpTime(1)->Unit(benchmark::kMillisecond);

// The Windows-1251 run of the GUI on the same novel in memory, for comparison.
void BM_ProcessDialogues(benchmark::State& state)
{
    const std::string& bytes = Novel(Variant::Windows1251);
    for (auto _ : state) {
        state.PauseTiming();
        DecodedText text = DecodeText(ContentOf(bytes), TextEncoding::Windows1251);
        state.ResumeTiming();
        ProcessDialogues(text.lines, "\xd0\xe0\xf1\xf1\xea\xe0\xe7\xf7\xe8\xea", "\xd1\xee\xe1\xe5\xf1\xe5\xe4\xed\xe8\xea", {});
        state.PauseTiming();
        text = DecodedText();
        state.ResumeTiming();
    }
    SetBytes(state, bytes.size());
}
BENCHMARK(BM_ProcessDialogues)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace sermora
