// The readers of books: a start tag of many attributes, which libxml2 alone takes quadratic time
// over and the readers refuse past BookLimits::maxAttributes before libxml2 sees it; a novel read
// in the encoding it declares and in the one its bytes show instead; and the attribute count's own
// pace over a novel.

#include "BookFixtures.h"
#include "FictionBookNovel.h"

#include "books/AttributeBound.h"
#include "books/BookErrors.h"
#include "books/BookReader.h"

#include <benchmark/benchmark.h>

#include <string>

namespace sermora {
namespace {

constexpr std::int64_t kNovelBytes = 10 * 1000 * 1000;

// A paragraph whose start tag has `count` attributes, then a short book.
std::string AttributesOnOneTag(std::int64_t count)
{
    std::string tag = "<p";
    for (std::int64_t i = 0; i < count; ++i)
        tag += " a" + std::to_string(i) + "=\"1\"";
    return tag + ">Да</p>\n<p>— Привет, — сказал он.</p>\n";
}

// Reads `book` as `format` until it is read or refused; counts the refusals.
void ReadOrRefuse(benchmark::State& state, const std::string& book, BookFormat format)
{
    int refused = 0;
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(ReadBook(book, format));
        } catch (const EBookContentError&) {
            ++refused;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(book.size()));
    state.SetComplexityN(state.range(0));
    state.counters["refused"] = refused > 0;
}

void BM_Fb2AttributesOnOneTag(benchmark::State& state)
{
    ReadOrRefuse(state, test::Fb2Of(AttributesOnOneTag(state.range(0))), BookFormat::Fb2);
}
BENCHMARK(BM_Fb2AttributesOnOneTag)->Arg(16)->Arg(256)->Arg(257)->Arg(4096)->Arg(300'000)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void BM_EpubAttributesOnOneTag(benchmark::State& state)
{
    ReadOrRefuse(state, test::EpubOf({{"ch.xhtml", test::XhtmlOf(AttributesOnOneTag(state.range(0)))}}),
                 BookFormat::Epub);
}
BENCHMARK(BM_EpubAttributesOnOneTag)->Arg(16)->Arg(256)->Arg(257)->Arg(4096)->Arg(400'000)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// The novel as it declares itself, in Windows-1251 as it declares, and in Windows-1251 under a
// declaration of UTF-8, which is told from its bytes and read again in the encoding they are in.
enum class Declaration { Utf8, Windows1251, Windows1251UnderUtf8 };

std::string NovelAs(Declaration declaration)
{
    std::string book = bench::FictionBookNovel(kNovelBytes);
    if (declaration == Declaration::Utf8)
        return book;
    if (declaration == Declaration::Windows1251)
        book.replace(book.find("UTF-8"), 5, "windows-1251");
    return test::FromUtf8(book, TextEncoding::Windows1251);
}

void BM_ReadFb2Novel(benchmark::State& state, Declaration declaration)
{
    const std::string book = NovelAs(declaration);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadBook(book, BookFormat::Fb2));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(book.size()));
}
BENCHMARK_CAPTURE(BM_ReadFb2Novel, Utf8, Declaration::Utf8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadFb2Novel, Windows1251, Declaration::Windows1251)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadFb2Novel, Windows1251UnderUtf8, Declaration::Windows1251UnderUtf8)
    ->Unit(benchmark::kMillisecond);

void BM_AttributeBoundOverANovel(benchmark::State& state)
{
    const std::string book = bench::FictionBookNovel(kNovelBytes);
    for (auto _ : state) {
        AttributeBound bound(AttributeBound::Syntax::Xml, 256);
        bound.Scan(book);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(book.size()));
}
BENCHMARK(BM_AttributeBoundOverANovel)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace sermora
