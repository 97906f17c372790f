// Speed of the dialogue passes on a generated 100 MB Russian novel in Windows-1251, about a third
// of whose lines are dialogue, and on single long lines where a per-dash backward search would
// show up as quadratic time.

#include "dialogue/Marking.h"
#include "dialogue/VoiceTags.h"
#include "document/CodePage.h"

#include "CopyTiming.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace sermora {
namespace {

using bench::Memory;

constexpr std::size_t kNovelBytes = std::size_t{100} << 20;

// Voice names of about ten characters, as installed voices are named.
const std::string kAuthorVoice = Utf8ToProgramCodePage("Рассказчик");
const std::string kSpeechVoice = Utf8ToProgramCodePage("Собеседник");

std::vector<std::string> ToCodePage(std::initializer_list<const char*> utf8)
{
    std::vector<std::string> result;
    for (const char* text : utf8)
        result.push_back(Utf8ToProgramCodePage(text));
    return result;
}

// A small linear congruential generator: the same novel on every run and machine.
class Dice {
public:
    std::size_t Roll(std::size_t sides)
    {
        state_ = state_ * 6364136223846793005u + 1442695040888963407u;
        return static_cast<std::size_t>(state_ >> 33) % sides;
    }
    template <typename T>
    const T& Pick(const std::vector<T>& from) { return from[Roll(from.size())]; }

private:
    std::uint64_t state_ = 1;
};

std::size_t TextBytes(const TStringList& lines)
{
    std::size_t bytes = 0;
    for (TStringList::Index i = 0; i < lines.Count(); ++i)
        bytes += lines[i].size();
    return bytes;
}

// Paragraphs of narration, some with a dash inside, and dialogue lines of the usual forms,
// one line in three.
TStringList MakeNovel(std::size_t bytes)
{
    const std::vector<std::string> narration = ToCodePage({
        "Поезд пришёл на станцию поздно вечером, когда в окнах вокзала уже горел свет.",
        "Он долго стоял на перроне, глядя, как уходят последние пассажиры.",
        "Город встретил его мокрыми улицами и запахом угольного дыма.",
        "Старый дом на набережной был всё тот же — серый, высокий, с тёмными окнами.",
        "В прихожей пахло яблоками и воском, как в детстве.",
        "Марья Ивановна вышла навстречу, вытирая руки о передник.",
        "Часы в гостиной пробили девять, и где-то наверху хлопнула дверь.",
        "Он сел к столу, положил перед собой письмо и долго не решался его открыть.",
        "За окном шёл снег, крупный и медленный, и фонари стояли в белых кругах.",
        "Утром всё казалось проще: и разговор, и дорога, и то, что предстояло сделать.",
        "Брат — человек прямой и упрямый — не любил долгих объяснений.",
        "Они шли молча до самого моста, и только там он остановился.",
    });
    const std::vector<std::string> replies = ToCodePage({
        "Ты приехал", "Садись, чай ещё горячий", "Не знаю, что и сказать", "Давно тебя не было",
        "Это всё пустяки", "Завтра поговорим", "Я так и думала", "Куда же ты теперь",
    });
    const std::vector<std::string> speakers = ToCodePage({
        "сказал он", "ответила Марья Ивановна", "тихо спросил брат", "улыбнулась она",
        "проворчал старик", "крикнул кто-то из темноты",
    });
    const std::vector<std::string> ends = ToCodePage({".", "?", "!", "..."});
    const std::string dash = "\x97 ";

    TStringList novel;
    Dice dice;
    std::string line;
    std::size_t total = 0;
    while (total < bytes) {
        line.clear();
        if (dice.Roll(3) == 0) {
            line = dash + dice.Pick(replies);
            switch (dice.Roll(3)) {
            case 0: line += dice.Pick(ends); break;
            case 1: line += ", " + dash + dice.Pick(speakers) + ". " + dash + dice.Pick(replies) + dice.Pick(ends); break;
            default: line += "! " + dash + dice.Pick(speakers) + "."; break;
            }
        } else {
            for (std::size_t sentences = 2 + dice.Roll(5); sentences > 0; --sentences)
                line += dice.Pick(narration) + " ";
            line.pop_back();
        }
        novel.Add(line);
        total += line.size();
    }
    return novel;
}

const TStringList& Novel()
{
    static const TStringList novel = MakeNovel(kNovelBytes);
    return novel;
}

// The novel as the given passes leave it, for timing a later pass on its own.
const TStringList& Marked()
{
    static const TStringList marked = [] {
        TStringList lines = Novel();
        MarkDialogue(lines, FindDashChar(lines));
        return lines;
    }();
    return marked;
}

const TStringList& Collapsed()
{
    static const TStringList collapsed = [] {
        TStringList lines = Marked();
        CollapseMarkers(lines);
        return lines;
    }();
    return collapsed;
}

// The receiver the front ends give: it looks at every line.
LineReceiver CountingReceiver(std::size_t& bytes)
{
    return [&bytes](std::string_view line) { bytes += line.size(); };
}

// Times `pass` on copies of `input` and reports its throughput in bytes of text.
template <typename Pass>
void TimePass(benchmark::State& state, const TStringList& input, Memory memory, Pass pass)
{
    bench::TimeOnCopies(state, input, memory, pass);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TextBytes(input)));
}

void BM_ProcessDialogues(benchmark::State& state, Memory memory)
{
    std::size_t shown = 0;
    const LineReceiver receiver = CountingReceiver(shown);
    TimePass(state, Novel(), memory, [&](TStringList& lines) {
        ProcessDialogues(lines, kAuthorVoice, kSpeechVoice, receiver);
    });
    benchmark::DoNotOptimize(shown);
}
BENCHMARK_CAPTURE(BM_ProcessDialogues, ReusedMemory, Memory::Reused)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProcessDialogues, FreshMemory, Memory::Fresh)->Unit(benchmark::kMillisecond);

void BM_FindDashChar(benchmark::State& state)
{
    const TStringList& lines = Novel();
    for (auto _ : state)
        benchmark::DoNotOptimize(FindDashChar(lines));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TextBytes(lines)));
}
BENCHMARK(BM_FindDashChar);

void BM_MarkDialogue(benchmark::State& state)
{
    const DashChar dash = FindDashChar(Novel());
    TimePass(state, Novel(), Memory::Reused, [&](TStringList& lines) { MarkDialogue(lines, dash); });
}
BENCHMARK(BM_MarkDialogue)->Unit(benchmark::kMillisecond);

void BM_CollapseMarkers(benchmark::State& state)
{
    TimePass(state, Marked(), Memory::Reused, [](TStringList& lines) { CollapseMarkers(lines); });
}
BENCHMARK(BM_CollapseMarkers)->Unit(benchmark::kMillisecond);

void BM_InsertVoiceTags(benchmark::State& state, Memory memory)
{
    std::size_t shown = 0;
    const LineReceiver receiver = CountingReceiver(shown);
    TimePass(state, Collapsed(), memory, [&](TStringList& lines) {
        InsertVoiceTags(lines, kAuthorVoice, kSpeechVoice, receiver);
    });
    benchmark::DoNotOptimize(shown);
}
BENCHMARK_CAPTURE(BM_InsertVoiceTags, ReusedMemory, Memory::Reused)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_InsertVoiceTags, FreshMemory, Memory::Fresh)->Unit(benchmark::kMillisecond);

// The marking of a dialogue line followed by one long line: a word, a comma and a million dashes, each
// of which is marked, against a million letters with no dash at all. Both should take time in
// proportion to their length.
void BM_MarkDialogueLongLine(benchmark::State& state, const std::string& longLine)
{
    TStringList input;
    input.Add("\x97 \xc4\xe0."); // — Да.
    input.Add(longLine);
    TimePass(state, input, Memory::Reused, [](TStringList& lines) { MarkDialogue(lines, 0x97); });
}
BENCHMARK_CAPTURE(BM_MarkDialogueLongLine, WordCommaMillionDashes,
                  Utf8ToProgramCodePage("Слово,") + std::string(1'000'000, '\x97'))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MarkDialogueLongLine, MillionLetters, std::string(1'000'000, '\xe0'))
    ->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace sermora
