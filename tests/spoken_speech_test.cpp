// The spoken text heard through espeak-ng: a real book's line written as SSML and read by
// espeak-ng (-m -x -q: SSML in, its phonemes out, no sound) gives the phonemes of the line as a
// narrator says it, written out by hand. espeak-ng is deterministic, so the phonemes are the
// same exactly when it says the same.

#include "FileFixtures.h"

#include "speakable/SpeakableText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace sermora {
namespace {

constexpr std::string_view kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                   "<speak version=\"1.1\" xmlns=\"http://www.w3.org/2001/10/synthesis\" "
                                   "xml:lang=\"ru-RU\">\n";

// What espeak-ng says of an SSML file, as its phonemes, with what is not heard left out: the
// blanks and line breaks between its clauses, the names of the languages it switches to
// ("(en)"), and "#", which marks a vowel's variant at the end of a word that espeak-ng picks by
// where its clause ends.
std::string PhonemesOf(const std::string& ssml)
{
    const std::string command = "espeak-ng -m -x -q -f '" + ssml + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string phonemes;
    char buffer[4096];
    for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
        phonemes.append(buffer, got);
    std::string heard;
    bool inName = false;
    for (const char c : phonemes) {
        inName = (inName || c == '(') && c != ')';
        if (!inName && c != ')' && c != ' ' && c != '\n' && c != '#')
            heard += c;
    }
    return heard;
}

struct HeardCase {
    const char* name;
    std::string printed;  // the line of the book
    std::string narrator; // the SSML body of the line as a narrator says it
    bool heading = false;
};

class HeardLine : public ::testing::TestWithParam<HeardCase> {};

TEST_P(HeardLine, SoundsAsTheNarratorSaysIt)
{
    if (std::system("command -v espeak-ng >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "espeak-ng is not installed";
    const HeardCase& c = GetParam();
    const test::TempFolder folder;
    // A book, so that the heading is one by its markup.
    const std::string kind = c.heading ? "title" : "section";
    test::WriteBytes(folder / "book.fb2",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                     "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\"><body><section>"
                         + (c.heading ? "<title><p>" + c.printed + "</p></title>" : "<p>" + c.printed + "</p>")
                         + "</section></body></FictionBook>");
    SpeakableOptions options;
    options.format = OutputFormat::Ssml;
    options.mode = DialogueMode::Book;
    options.authorVoice = "ru";
    options.speechVoice = "ru";
    InputText input = ReadInputText(folder / "book.fb2", std::nullopt);
    SaveSpeakable(input.text, options, folder / "printed.ssml");
    test::WriteBytes(folder / "narrator.ssml", std::string(kHead) + c.narrator + "\n</speak>\n");

    const std::string heard = PhonemesOf(folder / "printed.ssml");
    EXPECT_EQ(heard, PhonemesOf(folder / "narrator.ssml")) << test::ReadBytes(folder / "printed.ssml");
    EXPECT_FALSE(heard.empty());
}

const HeardCase kHeardCases[] = {
    {"Yo", "Матушка была еще мною брюхата, пошел черный дым.",
     "<voice name=\"ru\">Матушка была ещё мною брюхата, пошёл чёрный дым.</voice>"},
    {"ChapterHeading", "ГЛАВА XII", "<voice name=\"ru\">ГЛАВА двенадцатая</voice>", true},
    {"NumeralHeading", "IV", "<voice name=\"ru\">Четвёртая</voice>", true},
    {"Ruler", "именем покойного императора Петра III, собрал злодей",
     "<voice name=\"ru\">именем покойного императора Петра Третьего, собрал злодей</voice>"},
    {"Century", "Это было в XIX веке.", "<voice name=\"ru\">Это было в девятнадцатом веке.</voice>"},
    {"Year", "В 1772 году произошло возмущение в Яицком городке.",
     "<voice name=\"ru\">В тысяча семьсот семьдесят втором году произошло возмущение в Яицком городке.</voice>"},
    {"Date", "с октября прошлого 1773 года до 24 февраля сего года",
     "<voice name=\"ru\">с октября прошлого тысяча семьсот семьдесят третьего года до двадцать четвёртого "
     "февраля сего года</voice>"},
    {"CaseEnding", "мы получили 15-го сего месяца", "<voice name=\"ru\">мы получили пятнадцатого сего месяца</voice>"},
    {"Decades", "Это было в 70-х годах.", "<voice name=\"ru\">Это было в семидесятых годах.</voice>"},
    {"Footnote", "Не платят оброка.[4] Что ты будешь делать?",
     "<voice name=\"ru\">Не платят оброка. Что ты будешь делать?</voice>"},
    {"Abbreviations", "машины и т.д. и т.п., т. е. всё", "<voice name=\"ru\">машины и так далее и тому подобное, то есть всё</voice>"},
    {"Particle", "Точно так-с.", "<voice name=\"ru\">Точно такс.</voice>"},
    // The narrator stops where the name is left out.
    {"Omission", "постоялого двора на *** шоссе",
     "<voice name=\"ru\">постоялого двора на <break time=\"300ms\"/> шоссе</voice>"},
    {"French", "– Eh bien, mon prince, – сказал он.",
     "<voice name=\"ru\">– </voice><voice name=\"fr\">Eh bien, mon prince</voice><voice name=\"ru\">, – сказал он.</voice>"},
    // Near-misses that stay as printed.
    {"VseAndNebo", "все небо", "<voice name=\"ru\">все небо</voice>"},
    {"EnglishI", "– I know it, – сказал он.",
     "<voice name=\"ru\">– </voice><voice name=\"en\">I know it</voice><voice name=\"ru\">, – сказал он.</voice>"},
    {"GlavaWithArabicNumber", "Глава 5", "<voice name=\"ru\">Глава 5</voice>", true},
    {"PlainNumber", "рытая алым ратином, 40 рублей.", "<voice name=\"ru\">рытая алым ратином, 40 рублей.</voice>"},
    {"BracketsKeptFromPhonemes", "это [[ не фонемы ]]", "<voice name=\"ru\">это [ [ не фонемы ]]</voice>"},
};

INSTANTIATE_TEST_SUITE_P(BookLines, HeardLine, ::testing::ValuesIn(kHeardCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sermora
