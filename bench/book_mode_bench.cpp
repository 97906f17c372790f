// Speed of the book mode over whole documents, in bytes of text per second, and over single long
// lines, which must stay linear whatever they hold.

#include "dialogue/BookMode.h"
#include "dialogue/BookSpeakers.h"
#include "dialogue/BookSwitches.h"
#include "dialogue/VoiceTags.h"
#include "document/CodePage.h"
#include "document/TStringList.h"

#include "CopyTiming.h"
#include "HardWrappedBook.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using sermora::TStringList;
using sermora::bench::Memory;

// A mix of the layouts the mode meets: dialogue in several dash styles, narration with dashes and
// quotations, headings, separators and footnotes.
const std::vector<std::string>& SampleLines()
{
    static const std::vector<std::string> lines = [] {
        std::vector<std::string> result;
        for (const char* line : {
                 "Поезд пришёл в город поздно вечером, когда фонари уже горели и на перроне было пусто.",
                 "— Приехали, — сказал проводник. — Выходите, не задерживайтесь, поезд стоит две минуты.",
                 "— Спасибо, — ответила она и взяла чемодан.",
                 "На перроне было пусто — только сторож ходил вдоль вагонов с фонарём в руке.",
                 "–\u00A0Вам куда?\u00A0– спросил он.\u00A0– Далеко ли?",
                 "     - Далеко... - протянул сторож. - Пешком не дойдёте, а автобус до девяти.",
                 "   -- Ну и ладно, -- сказала она, -- как-нибудь доберусь.",
                 "«Успею, — думала она, — если побегу», и побежала к остановке.",
                 "Было душно, — всё это её утомило, но уходить не хотелось; цены выросли на 20%.",
                 "",
                 "Глава вторая",
                 "* * *",
                 "(сноска 1) Садовая — прежнее название улицы.",
             })
            result.push_back(sermora::Utf8ToProgramCodePage(line));
        return result;
    }();
    return lines;
}

TStringList DocumentOf(std::size_t bytes, std::size_t& textBytes)
{
    TStringList lines;
    textBytes = 0;
    for (std::size_t i = 0; textBytes < bytes; ++i) {
        const std::string& line = SampleLines()[i % SampleLines().size()];
        lines.Add(line);
        textBytes += line.size();
    }
    return lines;
}

using Processing = void (*)(TStringList&, std::string_view, std::string_view, const sermora::LineReceiver&);

// Times `process` on a new copy of `document` per iteration; making the copy is not timed.
void RunOn(benchmark::State& state, const TStringList& document, std::size_t textBytes,
           Processing process = sermora::ProcessBookDialogues, Memory memory = Memory::Reused)
{
    sermora::bench::TimeOnCopies(state, document, memory,
                        [process](TStringList& lines) { process(lines, "Author", "Speech", {}); });
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * textBytes));
    state.SetComplexityN(static_cast<int64_t>(textBytes));
}

// The book mode with voices of their own for the speech of men and of women.
void ProcessBookDialoguesWithSpeakers(TStringList& lines, std::string_view authorVoice, std::string_view speechVoice,
                                      const sermora::LineReceiver& receiver)
{
    const std::vector<std::string> speechVoices{std::string(speechVoice), "Male", "Female"};
    sermora::TagVoiceSwitches(lines, sermora::ProgramCodePageTags(authorVoice, speechVoices), receiver,
                              sermora::BookSpeakers(lines, {}, {}).Voiced({true, true, {}}));
}

void BM_Document(benchmark::State& state, Processing process, Memory memory)
{
    std::size_t textBytes = 0;
    const TStringList document = DocumentOf(static_cast<std::size_t>(state.range(0)), textBytes);
    RunOn(state, document, textBytes, process, memory);
}
BENCHMARK_CAPTURE(BM_Document, BookMode, sermora::ProcessBookDialogues, Memory::Reused)
    ->RangeMultiplier(8)->Range(1 << 16, 1 << 24)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(BM_Document, BookModeFreshMemory, sermora::ProcessBookDialogues, Memory::Fresh)
    ->Arg(1 << 24)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Document, BookModeWithSpeakers, ProcessBookDialoguesWithSpeakers, Memory::Reused)
    ->RangeMultiplier(8)->Range(1 << 16, 1 << 24)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
// The exact mode on the same documents, for comparison.
BENCHMARK_CAPTURE(BM_Document, ExactMode, sermora::ProcessDialogues, Memory::Reused)
    ->Arg(1 << 24)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Document, ExactModeFreshMemory, sermora::ProcessDialogues, Memory::Fresh)
    ->Arg(1 << 24)->Unit(benchmark::kMillisecond);

std::size_t TextBytes(const TStringList& lines)
{
    std::size_t bytes = 0;
    for (TStringList::Index i = 0; i < lines.Count(); ++i)
        bytes += lines[i].size();
    return bytes;
}

// The same document hard-wrapped at 70 characters, each paragraph opening with a five-space
// indent: read by paragraphs.
void BM_WrappedDocument(benchmark::State& state)
{
    std::size_t textBytes = 0;
    const TStringList document =
        sermora::test::HardWrapped(DocumentOf(static_cast<std::size_t>(state.range(0)), textBytes), 70, 5).lines;
    RunOn(state, document, TextBytes(document));
}
BENCHMARK(BM_WrappedDocument)->RangeMultiplier(8)->Range(1 << 16, 1 << 24)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// A single hard-wrapped paragraph of speech, state.range(0) bytes long, which is read in parts of
// a bounded size.
void BM_BookModeLongParagraph(benchmark::State& state)
{
    const std::string unit = sermora::Utf8ToProgramCodePage("я думаю, — сказал он, — что все мы устали и хотим домой, ");
    std::string paragraph = sermora::Utf8ToProgramCodePage("— Да, ");
    while (paragraph.size() < static_cast<std::size_t>(state.range(0)))
        paragraph += unit;
    TStringList book;
    book.Add(paragraph);
    const TStringList document = sermora::test::HardWrapped(book, 70, 5).lines;
    RunOn(state, document, TextBytes(document));
}
BENCHMARK(BM_BookModeLongParagraph)->RangeMultiplier(8)->Range(1 << 12, 1 << 21)->Complexity(benchmark::oN);

// Finding the switches alone, without building and storing the tagged lines.
void BM_BookSwitchesDocument(benchmark::State& state)
{
    std::size_t textBytes = 0;
    const TStringList document = DocumentOf(static_cast<std::size_t>(state.range(0)), textBytes);
    std::vector<sermora::VoiceSwitch> switches;
    for (auto _ : state) {
        sermora::BookSwitchFinder findSwitches(document);
        for (TStringList::Index i = 0; i < document.Count(); ++i) {
            switches.clear();
            findSwitches(document[i], switches);
            benchmark::DoNotOptimize(switches.data());
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * textBytes));
}
BENCHMARK(BM_BookSwitchesDocument)->Arg(1 << 24)->Unit(benchmark::kMillisecond);

// One line repeating `piece`, state.range(0) bytes long.
void LongLine(benchmark::State& state, const char* piece)
{
    const std::string unit = sermora::Utf8ToProgramCodePage(piece);
    std::string line;
    while (line.size() < static_cast<std::size_t>(state.range(0)))
        line += unit;
    TStringList document;
    document.Add(line);
    RunOn(state, document, line.size());
}

// A dialogue line with a voice switch every few bytes.
void BM_BookModeSwitchEveryFewBytes(benchmark::State& state) { LongLine(state, "— Да, — сказал он. "); }
BENCHMARK(BM_BookModeSwitchEveryFewBytes)->RangeMultiplier(8)->Range(1 << 12, 1 << 21)->Complexity(benchmark::oN);

// The same line, each of its remarks naming a speaker, and ending with a colon that introduces
// more: the speakers of a line are read as linearly as its switches.
void BM_BookSpeakersSwitchEveryFewBytes(benchmark::State& state)
{
    const std::string unit = sermora::Utf8ToProgramCodePage("— Да, — сказала Наташа и прибавила: ");
    std::string line;
    while (line.size() < static_cast<std::size_t>(state.range(0)))
        line += unit;
    TStringList document;
    document.Add(line);
    RunOn(state, document, line.size(), ProcessBookDialoguesWithSpeakers);
}
BENCHMARK(BM_BookSpeakersSwitchEveryFewBytes)->RangeMultiplier(8)->Range(1 << 12, 1 << 21)->Complexity(benchmark::oN);

// A narration line crowded with quotation marks, most of them never closed.
void BM_BookModeQuotationMarks(benchmark::State& state) { LongLine(state, "«„“\" , — а "); }
BENCHMARK(BM_BookModeQuotationMarks)->RangeMultiplier(8)->Range(1 << 12, 1 << 21)->Complexity(benchmark::oN);

// A narration line of quotations each introduced by a colon and followed by punctuation only.
void BM_BookModeManyQuotations(benchmark::State& state) { LongLine(state, ": «Да, — он, — да»!!  "); }
BENCHMARK(BM_BookModeManyQuotations)->RangeMultiplier(8)->Range(1 << 12, 1 << 21)->Complexity(benchmark::oN);

// A narration line of quotations of speech with no dash nor bracket in or after them.
void BM_BookModeQuotationsWithoutDashes(benchmark::State& state) { LongLine(state, "Он сказал: «Иди». "); }
BENCHMARK(BM_BookModeQuotationsWithoutDashes)->RangeMultiplier(8)->Range(1 << 12, 1 << 21)->Complexity(benchmark::oN);

// A narration line of quotations of speech, each with a bracket that does not close in it.
void BM_BookModeBracketsInQuotations(benchmark::State& state) { LongLine(state, "Он сказал: «Да (нет». "); }
BENCHMARK(BM_BookModeBracketsInQuotations)->RangeMultiplier(8)->Range(1 << 12, 1 << 21)->Complexity(benchmark::oN);

// A narration line of sentences each opening with a dash, none of them followed by a remark.
void BM_BookModeSentenceDashes(benchmark::State& state) { LongLine(state, "Было тихо. — Никто, — и вот. "); }
BENCHMARK(BM_BookModeSentenceDashes)->RangeMultiplier(8)->Range(1 << 12, 1 << 21)->Complexity(benchmark::oN);

// A dialogue line crowded with brackets and footnote marks, few of them closed.
void BM_BookModeBracketsAndNotes(benchmark::State& state) { LongLine(state, "— Да. (Он ( [1] ]. — сказал он. "); }
BENCHMARK(BM_BookModeBracketsAndNotes)->RangeMultiplier(8)->Range(1 << 12, 1 << 21)->Complexity(benchmark::oN);

} // namespace
