// A book's lines as a narrator says them: each change the spoken layer makes to real lines of
// books, and the near-misses that must stay as printed.

#include "spoken/Lexicon.h"
#include "spoken/PauseList.h"
#include "spoken/SpokenText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace sermora {
namespace {

// The line as it is said: each alias in braces after the printed text ("XII{двенадцатая}"), a
// stressed word as "замок{замо́к|zVm'ok}", a pause as "<600>", a foreign passage as
// "«fr:…»".
std::string Said(SpokenText& spoken, std::string_view line, LineContext context = {LineRole::Text, LineRole::Text})
{
    // Speak fills this vector, and the loop below reads it as spans of the line in order of their
    // begin. The heavy test further down reuses one vector across calls and expects a fresh count
    // each time, so Speak replaces what the vector held rather than adding to it.
    std::vector<SpokenChange> changes;
    spoken.Speak(line, context, changes);
    std::string said;
    // The byte just past the last span written so far. The loop copies the printed text between
    // spans, and the final append copies whatever follows the last change.
    std::size_t from = 0;
    for (const SpokenChange& change : changes) {
        // An overlap or a change out of order would make this difference negative as a size_t, so
        // the check reports it before the substr below runs.
        EXPECT_LE(from, change.begin) << "changes overlap in: " << line;
        said.append(line.substr(from, change.begin - from));
        from = change.end;
        switch (change.kind) {
        // The printed span stays in the output and the alias follows it in braces. An empty alias,
        // as for footnote markers and scene breaks, shows as "{}", so a dropped span is still
        // visible in the expected text.
        case SpokenChange::Kind::Alias:
            said += std::string(line.substr(change.begin, change.end - change.begin)) + "{" + change.text + "}";
            break;
        // The word as printed, then the text to say with its stress mark, then the phonemes the
        // lexicon made for it, separated by "|".
        case SpokenChange::Kind::Stressed:
            said += std::string(line.substr(change.begin, change.end - change.begin)) + "{" + change.text + "|"
                    + change.phonemes + "}";
            break;
        // Break and Language changes write only their marker, not the span from begin to end. In
        // every expected string here they sit at a point with no width, so no printed text is
        // lost; a pause after a line sits at its end, as in "Текст<600>".
        case SpokenChange::Kind::Break: said += "<" + std::to_string(change.milliseconds) + ">"; break;
        // A Language change with text opens a passage in that language, as "«fr:". One with empty
        // text closes the passage that is open, as "»".
        case SpokenChange::Kind::Language: said += change.text.empty() ? "»" : "«" + change.text + ":"; break;
        }
    }
    // The text after the last change, or the whole line when Speak made no change at all.
    said.append(line.substr(from));
    return said;
}

// One line of a book and how it should read once Speak has changed it. The role defaults to plain
// narration, and the Heading role is what lets a lone numeral or a chapter word read as an
// ordinal.
struct SaidCase {
    const char* name;
    std::string line;
    std::string said;
    LineRole role = LineRole::Text;
};

// The parameter is a SaidCase; each entry of kSaidCases becomes one test, named by CaseName.
class SaidLine : public ::testing::TestWithParam<SaidCase> {};

TEST_P(SaidLine, IsReadAsANarratorReadsIt)
{
    // Default options give the built-in pauses and an empty lexicon, so only the built-in rules
    // change the line.
    SpokenText spoken(SpokenOptions{});
    // The last line of a text, after which no pause comes: the pauses have a table of their own.
    std::string said = Said(spoken, GetParam().line, {GetParam().role, LineRole::Blank});
    // The next line is Blank, so no pause is written, and the expected strings hold only the
    // changes made inside the line.
    EXPECT_EQ(said, GetParam().said);
}

// Lines of the two books in /work/shared/books and of the counts; the line as printed,
// then as said.
const SaidCase kSaidCases[] = {
    // ё from the dictionary of words that are safely written with it.
    {"YoInNarration", "Матушка была еще мною брюхата", "Матушка была еще{ещё} мною брюхата"},
    {"YoKeepsCapitals", "Еще раз ЕЩЕ", "Еще{Ещё} раз ЕЩЕ{ЕЩЁ}"},
    {"YoInVerbs", "он пошел, черный от пыли", "он пошел{пошёл}, черный{чёрный} от пыли"},
    {"YoWrittenIsLeftAlone", "Он пришёл ещё раз", "Он пришёл ещё раз"},
    {"StressMarkIsLeftAlone", "Он ещé здесь", "Он ещé здесь"},
    {"VseAndNeboStayAsPrinted", "и все небо было в звездах", "и все небо было в звездах{звёздах}"},
    // Roman numerals.
    {"HeadingWordAndNumeral", "ГЛАВА XII", "ГЛАВА XII{двенадцатая}", LineRole::Heading},
    {"NumeralAloneAsAHeading", "IV", "IV{Четвёртая}", LineRole::Heading},
    {"NumeralWithStopAsAHeading", "XII.", "XII{Двенадцатая}.", LineRole::Heading},
    {"RulerInTheGenitive", "именем покойного императора Петра III, собрал злодей",
     "именем покойного императора Петра III{Третьего}, собрал злодей"},
    {"RulersInTheirCases", "Пётр I, Екатерины II, Людовика XV, о Николае I",
     "Пётр I{Первый}, Екатерины II{Второй}, Людовика XV{Пятнадцатого}, о Николае I{Первом}"},
    {"CenturyInThePrepositional", "в XIX веке", "в XIX{девятнадцатом} веке"},
    {"TwoCenturies", "XVIII и XIX веков", "XVIII{восемнадцатого} и XIX{девятнадцатого} веков"},
    {"CenturyAbbreviated", "в XV в. и в XVI в.", "в XV{пятнадцатом} в.{веке} и в XVI{шестнадцатом} в.{веке}"},
    {"VolumeAndCongress", "том II и II съезд", "том II{второй} и II{второй} съезд"},
    {"InTheChapter", "в главе XII сказано", "в главе XII{двенадцатой} сказано"},
    {"LatinIStaysInEnglish", "I think so, — сказал он.", "«en:I think so», — сказал он."},
    {"InitialStaysAsPrinted", "письмо от V. Смита", "письмо от V. Смита"},
    {"GlavaWithArabicNumberStays", "Глава 5", "Глава 5", LineRole::Heading},
    // Numbers in the case the sentence gives them.
    {"YearAfterV", "В 1772 году произошло возмущение", "В 1772{тысяча семьсот семьдесят втором} году произошло возмущение"},
    {"YearInTheGenitive", "губерния в конце 1773 года.", "губерния в конце 1773{тысяча семьсот семьдесят третьего} года."},
    {"YearsRange", "с 1773 года до 24 февраля 1774 года",
     "с 1773{тысяча семьсот семьдесят третьего} года до 24{двадцать четвёртого} февраля 1774{тысяча семьсот "
     "семьдесят четвёртого} года"},
    {"DateInTheDative", "к 24 февраля", "к 24{двадцать четвёртому} февраля"},
    {"BareDateIsGenitive", "спрашивал 20 мая 1859 года",
     "спрашивал 20{двадцатого} мая 1859{тысяча восемьсот пятьдесят девятого} года"},
    {"DateAfterByloIsNominative", "Было 2 июня", "Было 2{второе} июня"},
    {"DateWithMonthAbbreviated", "19 окт. 1836.", "19{девятнадцатого} окт.{октября} 1836{тысяча восемьсот тридцать шестого}."},
    {"YearAbbreviated", "в 1812 г. и к 1700 г.",
     "в 1812{тысяча восемьсот двенадцатом} г.{году} и к 1700{тысяча семисотому} г.{году}"},
    {"CaseEndingGenitive", "мы получили 15-го сего месяца", "мы получили 15-го{пятнадцатого} сего месяца"},
    {"CaseEndingPrepositional", "В 47-м году жена", "В 47-м{сорок седьмом} году жена"},
    {"CaseEndingNominative", "настал 48-й год.", "настал 48-й{сорок восьмой} год."},
    {"DecadesInThePrepositional", "в 70-х годах", "в 70-х{семидесятых} годах"},
    {"FeminineAfterPreposition", "в 5-й главе", "в 5-й{пятой} главе"},
    {"CardinalEnding", "здоровый малый лет 20-ти.", "здоровый малый лет 20-ти{двадцати}."},
    {"TwoInTheGenitive", "из 2-х домов", "из 2-х{двух} домов"},
    {"OtherCardinalsStay", "40 рублей и 50 человек", "40 рублей и 50 человек"},
    {"ElidedYearStays", "в 17.. году", "в 17.. году"},
    {"DecadesJoinedWithYearsAbbreviated", "В 50–60-х гг. XIX века",
     "В 50{пятидесятых}–60-х{шестидесятых} гг.{годах} XIX{девятнадцатого} века"},
    {"SpanSetApart", "Гораций (65–8 гг. до н. э.) – поэт",
     "Гораций (65{шестьдесят пятый}–8{восьмой} гг.{годы} до н. э.{нашей эры}) – поэт"},
    // Footnote markers.
    {"BracketedMarker", "понятия[88] и[*] дальше", "понятия[88]{} и[*]{} дальше"},
    {"MarkerAfterComma", "в Английский клуб,[2] но", "в Английский клуб,[2]{} но"},
    {"SuperscriptMarker", "слово¹ и²", "слово¹{} и²{}"},
    {"LostSuperscriptAfterForeignWord", "превеликий Schelm 1, и если", "превеликий Schelm 1{}, и если"},
    {"LostSuperscriptAtTheEnd", "переправиться через Волгу. 1", "переправиться через Волгу. 1{}"},
    {"NumberInTextStays", "и к твоим родителям 50 человек", "и к твоим родителям 50 человек"},
    // Abbreviations.
    {"ToEst", "по-французски, т. е. учитель", "по-французски, т. е.{то есть} учитель"},
    {"ITakDaleeGlued", "машины и т.д. Павел", "машины и т.д.{так далее} Павел"},
    {"ITomuPodobnoe", "и т.п. вещи", "и т.п.{тому подобное} вещи"},
    {"Smotri", "(см. выше)", "(см.{смотри} выше)"},
    {"IDrugie", "Шиллер и др.", "Шиллер и др.{другие}"},
    {"RublesAgree", "40 руб. и 1 коп. и 3 руб.", "40 руб.{рублей} и 1 коп.{копейка} и 3 руб.{рубля}"},
    {"ParticleS", "– Точно так-с, – промолвил Петр.", "– Точно так-с{такс}, – промолвил Петр."},
    {"ParticleSCapital", "Да-с, Нуте-с", "Да-с{Дас}, Нуте-с{Нутес}"},
    // Each word of the tables, on a line of nothing but Russian words, in small letters or not.
    {"TakKak", "т. к. он болен", "т. к.{так как} он болен"},
    {"TakimObrazom", "т. о. он прав", "т. о.{таким образом} он прав"},
    {"SmotriCapital", "См. ниже", "См.{смотри} ниже"},
    {"Naprimer", "Напр. так", "Напр.{например} так"},
    {"IProchee", "и пр. и проч.", "и пр.{прочее} и проч.{прочее}"},
    {"Tovarisch", "тов. Иванов", "тов.{товарищ} Иванов"},
    {"UlitsaInThePrepositional", "на ул. Садовой", "на ул.{улице} Садовой"},
    {"GospodinInTheirCases", "г-н Петров и г-жи", "г-н{господин} Петров и г-жи{госпожи}"},
    {"ParticleSAfterALongWord", "Слушаю-с", "Слушаю-с{Слушаюс}"},
    {"InitialsStay", "А. П. Чехов и Ю. дочь", "А. П. Чехов и Ю. дочь"},
    {"CentimetresStay", "5 см. ниже", "5 см. ниже"},
    // Asterisks.
    {"SceneBreak", "* * *", "* * *{}"},
    {"SceneBreakGlued", "***", "***{}"},
    {"NameLeftOut", "на *** шоссе", "на <300>***{} шоссе"},
    {"NameInitialWithStars", "князя Б **. Князь", "князя Б <300>**{}. Князь"},
    {"StarGluedToAName", "деревню N*** и", "деревню N***{} и"},
    // Foreign passages.
    {"French", "– Eh bien, mon prince, – сказал он.", "– «fr:Eh bien, mon prince», – сказал он."},
    {"FrenchDiacritics", "s’est dégourdi, – заметил он.", "«fr:s’est dégourdi», – заметил он."},
    {"German", "– Ich bin nicht so, – сказал он.", "– «de:Ich bin nicht so», – сказал он."},
    {"English", "по-английски «shake hands and the rest»", "по-английски ««en:shake hands and the rest»»"},
    {"ForeignWordAloneStays", "нумер Galignani, но", "нумер Galignani, но"},
    {"NoCueStays", "с надписью Konstantin Dubrowski", "с надписью Konstantin Dubrowski"},
};

// GoogleTest builds each test's name from this string, so every case name in kSaidCases must be
// unique and hold only letters, digits and underscores.
std::string CaseName(const ::testing::TestParamInfo<SaidCase>& info)
{
    return info.param.name;
}

// One test per entry of kSaidCases, each named by its own field.
INSTANTIATE_TEST_SUITE_P(BookLines, SaidLine, ::testing::ValuesIn(kSaidCases), CaseName);

// Lines of Russian words and signs alone, most lines of a book, are read apart from the others:
// each word is found wherever it stands, across any bound the reading has inside the line.
TEST(PlainLine, FindsEachWordWhereverItStands)
{
    // The next line is Blank, so no pause is added after the line and the only changes are the ё
    // aliases.
    SpokenText spoken(SpokenOptions{});
    // From 0 to 140 leading spaces move every word through each byte position, past 128. That is
    // the largest block the next test cuts a letter at, so any bound inside the line falls
    // somewhere in a word at some offset.
    for (std::size_t offset = 0; offset <= 140; ++offset) {
        const std::string spaces(offset, ' ');
        // "перешёл" and "её" are already written with ё and so get no alias. "Еще" keeps its
        // capital in the alias.
        EXPECT_EQ(Said(spoken, spaces + "черный перешёл её Еще, пошел.", {LineRole::Text, LineRole::Blank}),
                  spaces + "черный{чёрный} перешёл её Еще{Ещё}, пошел{пошёл}.")
            << "after " << offset << " spaces";
    }
}

// A lexicon has every line read the long way, so one of a word that no line holds must leave each
// line as it was without it: the lines of words and signs alone among them, whatever their bytes.
TEST(PlainLine, IsSaidAsTheLongWaySaysIt)
{
    // Every line of the table above is used, plus the edge inputs below. Each line is spoken once
    // without a lexicon and once with one, and the two results must match.
    std::vector<std::string> lines;
    for (const SaidCase& said : kSaidCases)
        lines.push_back(said.line);
    for (const char* line : {
             "еще\xD0",                    // a letter cut off at the end
             "\xD0еще",                    // a lead of no letter
             "еще\xB5раз \x80еще",         // continuation bytes with no lead
             "еще\u0301 раз, е\u0301ще",  // stress marks
             "черный міръ ещеі",          // letters of the old spelling
             "пошел¹ и черный",           // superscript digits
             "пошел и черный⁴",
             "пошел\u2044 и еще\u2042",   // other signs after U+2040
             "черный\u00a0«Еще»—пошел… и\u2009еще\u200b",
             "\xE2\x80еще \xC2еще \xEF\xBF\xBEеще \xF0\x9F\x98\x80еще",
             "Ѐще Ёще ещѐ еще\xD1\x90",
             "Её нет, и её ещё нет.",
             "черный...пошел.-еще-",
         })
        lines.emplace_back(line);
    // A run of 200 continuation bytes with no lead byte, splitting one word in two.
    lines.push_back("по" + std::string(200, '\x81') + "шел");
    // "еще" is 6 bytes and the lone lead byte \xD0 is 1 more, so bytes − 7 spaces make the line
    // exactly that long. For 16 bytes that is 9 + 6 + 1, which puts the cut letter on the last
    // byte of the block.
    for (const std::size_t bytes : {16, 32, 64, 128}) // a letter cut off at the end of a whole block
        lines.push_back(std::string(bytes - 7, ' ') + "еще\xD0");
    // "е" followed by 40 copies of "шел" is 2 + 40 × 6 = 242 bytes, a word far longer than any of
    // the others.
    std::string longWord = "е";
    for (int i = 0; i < 40; ++i)
        longWord += "шел";
    lines.push_back("пошел " + longWord + " пошел");

    // Speaks every line without a lexicon, as the reference.
    SpokenText plain(SpokenOptions{});
    SpokenOptions options;
    // The only entry is a word that appears on no line, so any difference between the two results
    // comes from the lexicon being present rather than from what it says.
    options.lexicon = ParseLexicon("зюзюка=зюзю+ка\n", "lexicon.txt");
    // The phoneme function returns its input unchanged, so the lexicon has phonemes while its one
    // entry stays unused.
    options.lexicon.MakePhonemes([](std::string_view spoken) { return std::string(spoken); });
    SpokenText longWay(options);
    for (const std::string& line : lines)
        EXPECT_EQ(Said(plain, line), Said(longWay, line)) << line;
}

// A hostile text: lines of a great many changes, or a heading of a great many numerals, are read
// in one pass over them, their changes in order; a line past the bound is said as printed.
TEST(HostileLine, OfManyChangesKeepsThemInOrder)
{
    // Each "еще[1] " is 10 bytes, so the line is 1,000,000 bytes. For changes to come back at all,
    // kMaxSpokenLineBytes must be at least that.
    SpokenText spoken(SpokenOptions{});
    std::string markers;
    for (int i = 0; i < 100000; ++i)
        markers += "еще[1] ";
    std::vector<SpokenChange> changes;
    // The Heading role followed by Text adds a heading pause at the end of the line.
    spoken.Speak(markers, {LineRole::Heading, LineRole::Text}, changes);
    // 100000 ё aliases, plus 100000 empty aliases for the markers, plus the one pause after the
    // heading, give 200001.
    ASSERT_EQ(changes.size(), 200001u);
    // Changes must be in order of their begin, as Said requires, even when there are this many of
    // them.
    EXPECT_TRUE(std::is_sorted(changes.begin(), changes.end(),
                               [](const SpokenChange& a, const SpokenChange& b) { return a.begin < b.begin; }));

    // In a heading, "XII" reads as a numeral only when it stands alone. Here 100000 of them stand
    // side by side, so none gets an alias.
    std::string numerals;
    for (int i = 0; i < 100000; ++i)
        numerals += "XII ";
    // Called on the same vector as before: the expected count of 1 shows that Speak cleared the
    // 200001 earlier changes.
    spoken.Speak(numerals, {LineRole::Heading, LineRole::Text}, changes);
    EXPECT_EQ(changes.size(), 1u); // the pause after the heading: no numeral is alone

    // One byte past the bound, the line gets no change at all, not even the pause that its heading
    // role would add.
    spoken.Speak(std::string(kMaxSpokenLineBytes + 1, 'I'), {LineRole::Heading, LineRole::Text}, changes);
    EXPECT_TRUE(changes.empty());
}

// ---- Pauses -----------------------------------------------------------------------------------

struct PauseCase {
    // Names the test built from this entry.
    const char* name;
    // The role of the line that is spoken.
    LineRole role;
    // The role of the line after it, which decides the length of the pause or whether any pause
    // comes.
    LineRole next;
    // The expected output. Only a scene break line has a change of its own, its empty alias.
    std::string said;
};

class LinePause : public ::testing::TestWithParam<PauseCase> {};

TEST_P(LinePause, ComesAfterTheLine)
{
    // Default options, so the pauses come from the built-in table listed below.
    SpokenText spoken(SpokenOptions{});
    const PauseCase& c = GetParam();
    // A scene break is spoken as "* * *" so that its role matches its text. Every other role uses
    // a plain word, which gets no change of its own.
    EXPECT_EQ(Said(spoken, c.role == LineRole::SceneBreak ? "* * *" : "Текст", {c.role, c.next}), c.said);
}

// The built-in pauses in milliseconds: 600 between paragraphs or between lines of a heading, 1200
// after a heading, 2000 at a chapter's end and 1500 after a scene break. No pause comes before a
// scene break, at the end of a text, or after a blank line.
const PauseCase kPauseCases[] = {
    {"BetweenParagraphs", LineRole::Text, LineRole::Text, "Текст<600>"},
    {"AfterAHeading", LineRole::Heading, LineRole::Text, "Текст<1200>"},
    {"BetweenHeadingLines", LineRole::Heading, LineRole::Heading, "Текст<600>"},
    {"AtAChaptersEnd", LineRole::Text, LineRole::Heading, "Текст<2000>"},
    {"AtASceneBreak", LineRole::SceneBreak, LineRole::Text, "* * *{}<1500>"},
    {"BeforeASceneBreakNone", LineRole::Text, LineRole::SceneBreak, "Текст"},
    {"AtTheEndNone", LineRole::Text, LineRole::Blank, "Текст"},
    {"HeadingAtTheEndNone", LineRole::Heading, LineRole::Blank, "Текст"},
    {"BlankLineNone", LineRole::Blank, LineRole::Text, "Текст"},
};

INSTANTIATE_TEST_SUITE_P(Lines, LinePause, ::testing::ValuesIn(kPauseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PauseList, SetsThePausesItNames)
{
    // Values are in seconds and are stored in milliseconds, so 0.25 becomes 250. "chapter" sets
    // chapterEnd, and any pause the list does not name keeps its value from the second argument.
    const Pauses pauses = ParsePauseList("heading=2,paragraph=0.25,chapter=3.5", Pauses{});
    // 2 seconds, stored as 2000 milliseconds.
    EXPECT_EQ(pauses.heading, 2000);
    EXPECT_EQ(pauses.paragraph, 250);
    // The scene break is not named in the list, so it keeps the value from the Pauses given as the
    // base.
    EXPECT_EQ(pauses.sceneBreak, Pauses{}.sceneBreak);
    // 3.5 seconds, stored as 3500 milliseconds.
    EXPECT_EQ(pauses.chapterEnd, 3500);
    SpokenOptions options;
    options.pauses = pauses;
    SpokenText spoken(options);
    // A heading followed by text now gets the 2000 set above in place of the built-in 1200.
    EXPECT_EQ(Said(spoken, "Текст", {LineRole::Heading, LineRole::Text}), "Текст<2000>");
}

// The parameter is the text of a pause list that ParsePauseList must refuse.
class BadPauseList : public ::testing::TestWithParam<const char*> {};

// Each refused list throws PauseListError rather than giving partial pauses.
TEST_P(BadPauseList, IsRefused)
{
    // Refused, as the values below show: an empty list; a name with no "=" or no value; an unknown
    // name; a name given twice; a negative value; 11; more than three decimals; a dot at either
    // end of a number; a trailing comma; an exponent; and a space before a value.
    EXPECT_THROW(ParsePauseList(GetParam(), Pauses{}), PauseListError) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Lists, BadPauseList,
                         ::testing::Values("", "heading", "heading=", "title=1", "heading=1,heading=2", "heading=-1",
                                           "heading=11", "heading=1.2345", "heading=1.", "heading=.5",
                                           "heading=1,", "heading=1e3", "heading= 1"));

// ---- The user's lexicon -----------------------------------------------------------------------

TEST(Lexicon, SaysItsWordsOverTheBuiltInRules)
{
    // The parse skips lines starting with "#" and blank lines. It accepts CRLF line ends and trims
    // the spaces around the word and the pronunciation.
    SpokenOptions options;
    // In the pronunciation, a "+" after a vowel becomes the combining acute accent U+0301 on that
    // vowel.
    options.lexicon = ParseLexicon("# произношения\n"
                                   "замок=замо+к\r\n"
                                   "  Зельма = Зельма+  \n"
                                   "\n"
                                   "ЦСКА=цэ эс ка\n"
                                   "ещё=ищо\n",
                                   "lexicon.txt");
    // The phoneme function wraps its input in angle brackets, so the test can see which text was
    // passed to it.
    options.lexicon.MakePhonemes([](std::string_view spoken) { return "<" + std::string(spoken) + ">"; });
    // Words match whatever their capitals, so "Замок" matches the entry "замок".
    SpokenText spoken(options);
    // A pronunciation holding "+" becomes a Stressed change with phonemes. One without it becomes
    // a plain alias, and "ещё=ищо" overrides the built-in ё rule for "еще".
    EXPECT_EQ(Said(spoken, "Замок, Зельма и ЦСКА еще"),
              "Замок{замо\u0301к|<замо\u0301к>}, Зельма{Зельма\u0301|<Зельма\u0301>} и ЦСКА{цэ эс ка} еще{ищо}<600>");
}

// A lexicon text that ParseLexicon must refuse, with the message that should follow the prefix
// naming the file.
struct BadLexiconCase {
    const char* name;
    // The lexicon text given to the parse.
    std::string text;
    // The expected message after the prefix, naming the line where one is at fault.
    std::string message;
};

// The parameter is a BadLexiconCase.
class BadLexicon : public ::testing::TestWithParam<BadLexiconCase> {};

// Each refused text must throw ELexiconError with the exact message expected.
TEST_P(BadLexicon, IsRefusedNamingTheLine)
{
    // A parse that returns instead of throwing fails the test through FAIL.
    try {
        // The path given here is quoted back in the error message.
        ParseLexicon(GetParam().text, "/lexicon.txt");
        // Reached only when the parse returns without an error.
        FAIL() << "no error";
    } catch (const ELexiconError& error) {
        // The message starts with the file's path in quotes, then gives the line number or the
        // rule that was broken.
        EXPECT_EQ(error.what(), "Cannot read lexicon \"/lexicon.txt\": " + GetParam().message);
    }
}

// The cases give the bounds: a line of at most 1000 bytes, a word of at most 100 bytes, a
// pronunciation of at most 300 bytes, and a whole file of at most kMaxLexiconBytes.
const BadLexiconCase kBadLexiconCases[] = {
    {"NoEquals", "замок=замо+к\nслово\n", "line 2: no \"=\" between the word and its pronunciation"},
    {"NoWord", "=замо+к\n", "line 1: no word before \"=\""},
    {"NoPronunciation", "замок=\n", "line 1: no pronunciation after \"=\""},
    {"TwoWords", "два слова=слово\n", "line 1: the word \"два слова\" is not one word of letters"},
    {"StressAfterAConsonant", "замок=зам+ок\n", "line 1: \"+\" stands after no vowel"},
    {"Markup", "замок=<break/>\n",
     "line 1: the pronunciation may hold only letters, spaces, \"-\", \"'\", \",\", \".\" and \"+\""},
    {"PhonemeInput", "замок=[[z'amok]]\n",
     "line 1: the pronunciation may hold only letters, spaces, \"-\", \"'\", \",\", \".\" and \"+\""},
    {"NotUtf8", "замок=\xff\n", "line 1: the line is not UTF-8 text"},
    {"LongLine", "слово=" + std::string(1000, 'a') + "\n", "line 1: the line is longer than 1000 bytes"},
    {"LongWord", std::string(101, 'a') + "=b\n", "line 1: the word is longer than 100 bytes"},
    {"LongPronunciation", "a=" + std::string(301, 'b') + "\n", "line 1: the pronunciation is longer than 300 bytes"},
    {"TooLarge", std::string(kMaxLexiconBytes + 1, '#'), "it is larger than 1048576 bytes"},
};

// One test per entry of kBadLexiconCases, each named by its own field.
INSTANTIATE_TEST_SUITE_P(Files, BadLexicon, ::testing::ValuesIn(kBadLexiconCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The word limit is checked apart from the table, since reaching it needs a text built in a loop.
TEST(Lexicon, TakesAtMostItsBoundOfWords)
{
    // The text gets kMaxLexiconEntries + 1 entries, one more than the lexicon may hold.
    std::string many;
    // Each word holds its index, so no two words are the same and the count is the only thing the
    // parse can refuse.
    for (std::size_t i = 0; i <= kMaxLexiconEntries; ++i)
        many += "w" + std::to_string(i) + "x=a\n";
    // Digits are no letters: the words are made of letters alone.
    for (char& c : many) {
        // Every digit maps to its own letter, so the words stay distinct: "w12x" becomes "wbcx".
        if (c >= '0' && c <= '9')
            c = static_cast<char>('a' + (c - '0'));
    }
    // The parse must throw ELexiconError at the first entry past the bound.
    try {
        // Parses the text of kMaxLexiconEntries + 1 entries built above.
        ParseLexicon(many, "/lexicon.txt");
        // Reached only when every entry was taken.
        FAIL() << "no error";
    } catch (const ELexiconError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot read lexicon \"/lexicon.txt\": line 20001: more than 20000 words");
    }
}

} // namespace
} // namespace sermora
