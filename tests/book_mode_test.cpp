#include "DialogueText.h"
#include "HardWrappedBook.h"

#include "dialogue/BookLayout.h"
#include "dialogue/BookMode.h"
#include "dialogue/BookSwitches.h"
#include "dialogue/BookBytes.h"
#include "dialogue/VoiceTags.h"
#include "document/TextFile.h"

#include <gtest/gtest.h>

#include <random>

namespace sermora {
namespace {

using test::CaseName;
using test::ExpandTags;
using test::ToDocument;
using test::ToUtf8Lines;

const std::string kSpeech = Utf8ToProgramCodePage(test::kSpeechVoice);
const std::string kAuthor = Utf8ToProgramCodePage(test::kAuthorVoice);

// The lines of a book run through the book mode, as UTF-8; `shown` gets what the receiver saw.
std::vector<std::string> RunBookMode(const std::vector<std::string>& book, std::vector<std::string>* shown = nullptr)
{
    TStringList lines = ToDocument(book);
    LineReceiver receiver;
    if (shown)
        receiver = [shown](std::string_view line) { shown->push_back(ProgramCodePageToUtf8(line)); };
    ProcessBookDialogues(lines, kAuthor, kSpeech, receiver);
    return ToUtf8Lines(lines);
}

// `text` without the two tags of the tests' voices.
std::string WithoutTags(std::string text)
{
    for (const std::string_view name : {test::kSpeechVoice, test::kAuthorVoice}) {
        const std::string tag = VoiceTag(name);
        for (std::size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at))
            text.erase(at, tag.size());
    }
    return text;
}

struct LineCase {
    const char* name;
    std::string line;
    std::string expected; // {S} and {A} stand for the speech and the author tag
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class BookModeLineTest : public testing::TestWithParam<LineCase> {};

// The line comes after a heading, so that it is not the document's first text.
TEST_P(BookModeLineTest, TagsTheLineOnItsOwn)
{
    EXPECT_EQ(RunBookMode({"Глава", GetParam().line}).back(), ExpandTags(GetParam().expected));
}

// U+00A0, the no-break space, is the byte 0xA0 in the document.
#define NBSP "\u00A0"

INSTANTIATE_TEST_SUITE_P(
    DialogueLines, BookModeLineTest,
    testing::Values(
        LineCase{"RemarkAndBackToSpeech", "— Привет, — сказал он. — Как дела?",
                 "{S}— Привет, {A}— сказал он. {S}— Как дела?{A}"},
        LineCase{"ReplyWithoutRemark", "— Хорошо.", "{S}— Хорошо.{A}"},
        LineCase{"RemarkEndsTheLine", "— Пойдём, — позвал он.", "{S}— Пойдём, {A}— позвал он.{A}"},
        LineCase{"ExclamationBeforeRemark", "— Стой! — крикнул сторож.", "{S}— Стой! {A}— крикнул сторож.{A}"},
        LineCase{"QuestionBeforeRemark", "— Кто там? — спросила она.", "{S}— Кто там? {A}— спросила она.{A}"},
        LineCase{"EllipsisCharacterBeforeRemark", "— Не знаю… — протянул он.",
                 "{S}— Не знаю… {A}— протянул он.{A}"},
        LineCase{"RemarkAsOwnSentence", "— Иди. — Он отвернулся. — Завтра поговорим.",
                 "{S}— Иди. {A}— Он отвернулся. {S}— Завтра поговорим.{A}"},
        LineCase{"ColonBeforeSpeechAgain", "— Ладно, — сказал он и добавил: — Только недолго.",
                 "{S}— Ладно, {A}— сказал он и добавил: {S}— Только недолго.{A}"},
        LineCase{"RemarkInsideASentence", "— Я думаю, — сказал он, — что ты прав.",
                 "{S}— Я думаю, {A}— сказал он, {S}— что ты прав.{A}"},
        LineCase{"NoBreakSpaceBeforeRemarkDash", "— Привет," NBSP "— сказал он.",
                 "{S}— Привет," NBSP "{A}— сказал он.{A}"},
        LineCase{"NoBlankBeforeRemarkDash", "— Привет,— сказал он.", "{S}— Привет,{A}— сказал он.{A}"},
        LineCase{"EnDashWithNoBreakSpaces", "–" NBSP "Привет," NBSP "–" NBSP "сказал он.",
                 "{S}–" NBSP "Привет," NBSP "{A}–" NBSP "сказал он.{A}"},
        LineCase{"FiveSpaceIndentAndHyphen", "     - Привет, - сказал он. - Как дела?",
                 "     {S}- Привет, {A}- сказал он. {S}- Как дела?{A}"},
        LineCase{"ThreeSpaceIndentAndDoubleHyphen", "   -- Да, -- ответил он, -- конечно.",
                 "   {S}-- Да, {A}-- ответил он, {S}-- конечно.{A}"},
        LineCase{"TabIndent", "\t— Да.", "\t{S}— Да.{A}"},
        LineCase{"SilentReply", "— …", "{S}— …{A}"},
        LineCase{"DashWithoutPunctuationIsSpeech", "— Этот человек — мой брат.", "{S}— Этот человек — мой брат.{A}"},
        // A line's inner dashes are its dashes, whatever their spelling.
        LineCase{"HyphenInAnEmDashLine", "— Да, - сказал он. - Пора.", "{S}— Да, {A}- сказал он. {S}- Пора.{A}"},
        LineCase{"DoubleHyphenInAnEmDashLine", "— Здравствуйте, -- произнес Иван Иванович, -- садитесь.",
                 "{S}— Здравствуйте, {A}-- произнес Иван Иванович, {S}-- садитесь.{A}"},
        LineCase{"HyphenWithoutBlankBefore", "— Стой!- сказал он.", "{S}— Стой!{A}- сказал он.{A}"},
        LineCase{"EmDashInAHyphenLine", "- Да, — сказал он.", "{S}- Да, {A}— сказал он.{A}"},
        LineCase{"HyphenatedWordsInHyphenLine", "- Кто-нибудь пришёл, - спросил он, - или нет?",
                 "{S}- Кто-нибудь пришёл, {A}- спросил он, {S}- или нет?{A}"},
        LineCase{"TripleHyphenIsNotADoubleHyphen", "-- Да, --- сказал он.", "{S}-- Да, --- сказал он.{A}"},
        LineCase{"DashAtTheEndOfTheLine", "— Я не знаю, —", "{S}— Я не знаю, —{A}"},
        LineCase{"PercentSignStaysText", "— Рост на 50%, — сказал он. — 100%% правда.",
                 "{S}— Рост на 50%, {A}— сказал он. {S}— 100%% правда.{A}"},
        LineCase{"TrailingBlanksKept", "— Да.  ", "{S}— Да.  {A}"}),
    CaseName<LineCase>);

// Footnote marks, closing quotation marks and bracketed translations between the speaker's
// punctuation and the remark dash leave the remark to the author voice.
INSTANTIATE_TEST_SUITE_P(
    NotesBeforeTheRemarkDash, BookModeLineTest,
    testing::Values(
        LineCase{"FootnoteNumber", "— Oui![12] — ответил он. — Да.", "{S}— Oui![12] {A}— ответил он. {S}— Да.{A}"},
        LineCase{"FootnoteNumberBeforeComma", "— Merci[2], — сказал он, — спасибо.",
                 "{S}— Merci[2], {A}— сказал он, {S}— спасибо.{A}"},
        LineCase{"FootnoteStar", "— Прощайте!* — крикнул он.", "{S}— Прощайте!* {A}— крикнул он.{A}"},
        LineCase{"BracketedTranslation", "— Oui [Да, конечно.] — ответил он. — Иду.",
                 "{S}— Oui [Да, конечно.] {A}— ответил он. {S}— Иду.{A}"},
        LineCase{"ClosingQuoteAfterPunctuation", "— «Прелестно!» — сказал он. — Так говорят.",
                 "{S}— «Прелестно!» {A}— сказал он. {S}— Так говорят.{A}"},
        LineCase{"QuoteAndStar", "— «Прелестно!»* — сказал он.", "{S}— «Прелестно!»* {A}— сказал он.{A}"},
        // Without punctuation at all, the dash is the speaker's, as before.
        LineCase{"BracketWithoutPunctuation", "— Слово [перевод] — это мост.",
                 "{S}— Слово [перевод] — это мост.{A}"},
        LineCase{"UnopenedBracket", "— Слово] — это мост.", "{S}— Слово] — это мост.{A}"}),
    CaseName<LineCase>);

// A dash after punctuation inside speech ends the speech only when a remark follows it: a
// past-tense verb form, alone or after pronouns, particles, a name or an adverb of manner. After
// a remark, the next such dash always gives the speech back.
INSTANTIATE_TEST_SUITE_P(
    DashesDecidedByWhatFollows, BookModeLineTest,
    testing::Values(
        LineCase{"VerbThenPronoun", "— Иди, — сказал он.", "{S}— Иди, {A}— сказал он.{A}"},
        LineCase{"VerbThenName", "— Странно, — кивнул Лаевский.", "{S}— Странно, {A}— кивнул Лаевский.{A}"},
        LineCase{"PronounThenVerb", "— Нет. — Он обнял её. — Пора.", "{S}— Нет. {A}— Он обнял её. {S}— Пора.{A}"},
        LineCase{"ParticleAndPronounThenVerb", "— Постойте! — и он ушёл.", "{S}— Постойте! {A}— и он ушёл.{A}"},
        LineCase{"PronounAndNotThenVerb", "— Правда? — Он не поверил.", "{S}— Правда? {A}— Он не поверил.{A}"},
        LineCase{"TwoNamesThenVerb", "— Ну? — Мария Петровна вздохнула.",
                 "{S}— Ну? {A}— Мария Петровна вздохнула.{A}"},
        LineCase{"ReflexiveVerb", "— Вот, — усмехнулась она.", "{S}— Вот, {A}— усмехнулась она.{A}"},
        LineCase{"CapitalisedVerb", "— Вот. — Засмеялся и ушёл.", "{S}— Вот. {A}— Засмеялся и ушёл.{A}"},
        LineCase{"AdverbThenVerb", "— А если лодка не придёт? — тихо сказала она.",
                 "{S}— А если лодка не придёт? {A}— тихо сказала она.{A}"},
        LineCase{"AdverbThenPronounThenVerb", "— Пора, — наконец он встал. — Идём.",
                 "{S}— Пора, {A}— наконец он встал. {S}— Идём.{A}"},
        LineCase{"ParenthesisInSpeech", "— Всё другое, — поймите меня, — давно прошло.",
                 "{S}— Всё другое, — поймите меня, — давно прошло.{A}"},
        LineCase{"DashAfterQuestion", "— Знаете, от кого? — от самой Полины!",
                 "{S}— Знаете, от кого? — от самой Полины!{A}"},
        LineCase{"SpeechGoesOnAfterRemark", "— Я думаю, — сказал он, — стол накрыт.",
                 "{S}— Я думаю, {A}— сказал он, {S}— стол накрыт.{A}"},
        LineCase{"VerbAfterTooManyLeads", "— Да, — и вот он тут не был.", "{S}— Да, — и вот он тут не был.{A}"},
        LineCase{"CommaBetweenLeadAndVerb", "— Да, — он, конечно, пришёл.", "{S}— Да, — он, конечно, пришёл.{A}"}),
    CaseName<LineCase>);

// A remark is told by its shape, whatever words open it: a finite verb with its subject beside it,
// past an adverb, a gerund or participle phrase set off by commas, or a prepositional phrase.
// Speech whose own words hold a verb without a subject stays speech.
INSTANTIATE_TEST_SUITE_P(
    RemarksToldByTheirShape, BookModeLineTest,
    testing::Values(
        LineCase{"AdverbBeforeVerb", "— Нигилисты, — отчетливо проговорил Аркадий.",
                 "{S}— Нигилисты, {A}— отчетливо проговорил Аркадий.{A}"},
        LineCase{"TwoAdverbsBeforeVerb", "— Довольно, — строго и внушительно заметил генерал. — Ступайте.",
                 "{S}— Довольно, {A}— строго и внушительно заметил генерал. {S}— Ступайте.{A}"},
        LineCase{"HyphenatedAdverb", "— Bonjour, — по-французски сказала она.",
                 "{S}— Bonjour, {A}— по-французски сказала она.{A}"},
        LineCase{"GerundSetOffByComma", "— Да, — улыбаясь, сказала Кити.", "{S}— Да, {A}— улыбаясь, сказала Кити.{A}"},
        LineCase{"ParticleAndGerundPhrase", "— Поздно, — как бы угадав мою мысль, шепнул фельдшер. — Поздно.",
                 "{S}— Поздно, {A}— как бы угадав мою мысль, шепнул фельдшер. {S}— Поздно.{A}"},
        LineCase{"PhrasesSetOffByCommas", "— Аркадий Николаич, — с важностию, вполголоса, подсказал Василий Иванович.",
                 "{S}— Аркадий Николаич, {A}— с важностию, вполголоса, подсказал Василий Иванович.{A}"},
        LineCase{"PrepositionalPhrase", "— Что ж, — со вздохом сказал князь.", "{S}— Что ж, {A}— со вздохом сказал князь.{A}"},
        LineCase{"InstrumentalPhrase", "— Эй, — слабым басом отозвался мельник.",
                 "{S}— Эй, {A}— слабым басом отозвался мельник.{A}"},
        LineCase{"PhraseThenSpeechResumes",
                 "— Мой дед землю пахал, — с надменною гордостию отвечал Базаров. — Спросите любого из мужиков.",
                 "{S}— Мой дед землю пахал, {A}— с надменною гордостию отвечал Базаров. "
                 "{S}— Спросите любого из мужиков.{A}"},
        LineCase{"RoleNounSubject", "— Сейчас, — тихо ответил мальчик.", "{S}— Сейчас, {A}— тихо ответил мальчик.{A}"},
        LineCase{"NameBeforeVerbAfterComma", "— Вот, — Базаров усмехнулся.", "{S}— Вот, {A}— Базаров усмехнулся.{A}"},
        LineCase{"PhraseBetweenVerbAndSubject", "— Нет, нет! — воскликнул с внезапным порывом Павел Петрович, — я не верю.",
                 "{S}— Нет, нет! {A}— воскликнул с внезапным порывом Павел Петрович, {S}— я не верю.{A}"},
        LineCase{"NeuterVerbWithoutSubject", "— Ну, — было и прошло.", "{S}— Ну, — было и прошло.{A}"},
        LineCase{"VerbWithObjectOnly", "— Да, — вчера видел его у реки.", "{S}— Да, — вчера видел его у реки.{A}"},
        LineCase{"SecondPersonIsNoRemark", "— Например, ведь вы, — извините мой вопрос, — вы бы не пошли?",
                 "{S}— Например, ведь вы, — извините мой вопрос, — вы бы не пошли?{A}"},
        LineCase{"QuestionIsNoRemark", "— Не знаю, — заметил ли он что-нибудь.",
                 "{S}— Не знаю, — заметил ли он что-нибудь.{A}"},
        LineCase{"ClauseAfterAPhrase", "— Правда, — по словам отца, и не знала она ничего.",
                 "{S}— Правда, — по словам отца, и не знала она ничего.{A}"}),
    CaseName<LineCase>);

// A remark in the present tense: a form of the first or third person with its subject after it,
// or before it in a sentence of its own. The speaker's own sentences in the present stay speech.
INSTANTIATE_TEST_SUITE_P(
    RemarksInThePresent, BookModeLineTest,
    testing::Values(
        LineCase{"FirstPerson", "— Иди, — говорю я.", "{S}— Иди, {A}— говорю я.{A}"},
        LineCase{"NameAndPatronymic", "— Ох, — бормочет Пелагея Ивановна. — Беда.",
                 "{S}— Ох, {A}— бормочет Пелагея Ивановна. {S}— Беда.{A}"},
        LineCase{"AfterAQuestion", "— Где? — спрашивает он.", "{S}— Где? {A}— спрашивает он.{A}"},
        LineCase{"SpeechGoesOn", "— Ну, — тянет она, — не знаю.", "{S}— Ну, {A}— тянет она, {S}— не знаю.{A}"},
        LineCase{"ReflexivePlural", "— Ладно, — смеются они.", "{S}— Ладно, {A}— смеются они.{A}"},
        LineCase{"SentenceOfItsOwn", "— Поди сюда! — Она встаёт и подходит к окну.",
                 "{S}— Поди сюда! {A}— Она встаёт и подходит к окну.{A}"},
        LineCase{"SubjectAndVerbInTheSpeech", "— Да, — а они говорят, что песенка моя спета.",
                 "{S}— Да, — а они говорят, что песенка моя спета.{A}"},
        LineCase{"FirstPersonSentence", "— Да. — Я люблю детей.", "{S}— Да. — Я люблю детей.{A}"},
        LineCase{"SubjectWithAVerbOfItsOwn", "— Ну, — правду я скажу.", "{S}— Ну, — правду я скажу.{A}"},
        LineCase{"SecondPerson", "— Уйдите! — Вы слышите?", "{S}— Уйдите! — Вы слышите?{A}"},
        LineCase{"NounEndingLikeAVerb", "— Нет, — брат он мне.", "{S}— Нет, — брат он мне.{A}"}),
    CaseName<LineCase>);

// The past forms without -л open a remark as the others do.
INSTANTIATE_TEST_SUITE_P(
    PastFormsWithoutL, BookModeLineTest,
    testing::Values(
        LineCase{"Proiznes", "— Н… нет, — произнес он и потер себе лоб. — Надо было прежде…",
                 "{S}— Н… нет, {A}— произнес он и потер себе лоб. {S}— Надо было прежде…{A}"},
        LineCase{"WithYo", "— Вот, — произнёс Иван Иванович.", "{S}— Вот, {A}— произнёс Иван Иванович.{A}"},
        LineCase{"Mog", "— Я… — мог только произнесть он.", "{S}— Я… {A}— мог только произнесть он.{A}"},
        LineCase{"Zazheg", "— Темно, — зажег он свечу.", "{S}— Темно, {A}— зажег он свечу.{A}"},
        LineCase{"Leg", "— Устал, — лёг он на диван.", "{S}— Устал, {A}— лёг он на диван.{A}"},
        LineCase{"Umer", "— Как же, — умер старик.", "{S}— Как же, {A}— умер старик.{A}"},
        LineCase{"NounEndingSo", "— Знаете, — вопрос в том, кто прав.", "{S}— Знаете, — вопрос в том, кто прав.{A}"}),
    CaseName<LineCase>);

// After a remark that ends with a full stop, the next dash at a sentence's end gives the speech
// back, even when it opens with words that would make a remark of their own shape.
INSTANTIATE_TEST_SUITE_P(
    SpeechResumedAfterARemark, BookModeLineTest,
    testing::Values(
        LineCase{"ImpersonalSpeech",
                 "— Н… нет, — произнес с запинкой Николай Петрович и потер себе лоб. — Надо было прежде… "
                 "Здравствуй, пузырь, — проговорил он.",
                 "{S}— Н… нет, {A}— произнес с запинкой Николай Петрович и потер себе лоб. {S}— Надо было прежде… "
                 "Здравствуй, пузырь, {A}— проговорил он.{A}"},
        LineCase{"QuestionAndSecondRemark",
                 "— В лучшем виде-с, — проговорил старик и осклабился опять, но тотчас же нахмурил свои густые брови. "
                 "— На стол накрывать прикажете? — проговорил он внушительно.",
                 "{S}— В лучшем виде-с, {A}— проговорил старик и осклабился опять, но тотчас же нахмурил свои густые "
                 "брови. {S}— На стол накрывать прикажете? {A}— проговорил он внушительно.{A}"},
        LineCase{"SpeechShapedLikeARemark", "— Хорош! — Он помолчал. — Он пришёл вчера.",
                 "{S}— Хорош! {A}— Он помолчал. {S}— Он пришёл вчера.{A}"}),
    CaseName<LineCase>);

// Once a remark's sentence has ended, the narration after it stays the author's: only a dash at
// the end of a sentence, or a quotation of speech, returns to the speech voice.
INSTANTIATE_TEST_SUITE_P(
    NarrationAfterARemark, BookModeLineTest,
    testing::Values(
        LineCase{"SentencesAfterTheRemark", "— Поздно, — шепнул фельдшер. Он покосился на простыню. Но было поздно.",
                 "{S}— Поздно, {A}— шепнул фельдшер. Он покосился на простыню. Но было поздно.{A}"},
        LineCase{"NarrationDashAfterTheRemark", "— Поздно, — шепнул фельдшер. Он покосился на простыню, — но было поздно.",
                 "{S}— Поздно, {A}— шепнул фельдшер. Он покосился на простыню, — но было поздно.{A}"},
        LineCase{"SpeechResumesAtASentenceEnd", "— Поздно, — шепнул фельдшер. Он покосился на простыню. — Уходите.",
                 "{S}— Поздно, {A}— шепнул фельдшер. Он покосился на простыню. {S}— Уходите.{A}"},
        LineCase{"SpeechResumesInsideTheSentence", "— Да, — сказал Н. Петрович, — пора.",
                 "{S}— Да, {A}— сказал Н. Петрович, {S}— пора.{A}"},
        LineCase{"QuotedThoughtAfterTheRemark",
                 "— Полно, папаша! — Аркадий ласково улыбнулся. «В чем извиняется!» — подумал он про себя.",
                 "{S}— Полно, папаша! {A}— Аркадий ласково улыбнулся. {S}«В чем извиняется!» {A}— подумал он про себя.{A}"},
        LineCase{"QuotedWordAfterTheRemark", "— Да, — сказал он и назвал её «голубушкой».",
                 "{S}— Да, {A}— сказал он и назвал её «голубушкой».{A}"}),
    CaseName<LineCase>);

// After the speech's end, a dash and a sentence with a subject and its verb are narration; a
// sentence that asks, or one in the second person, is still speech. Words that end with a colon
// before a dash introduce more speech, as a remark does.
INSTANTIATE_TEST_SUITE_P(
    NarrationAfterAClosingDash, BookModeLineTest,
    testing::Values(
        LineCase{"PronounAndPast", "— Поди сюда! — Она встала и подошла к окну.",
                 "{S}— Поди сюда! {A}— Она встала и подошла к окну.{A}"},
        LineCase{"RoleNounAndPast", "— Прочтите. — Графиня подняла голову.",
                 "{S}— Прочтите. {A}— Графиня подняла голову.{A}"},
        LineCase{"NameAndPresent", "— Ну что ж. — Пелагея Ивановна вздыхает. — Идите.",
                 "{S}— Ну что ж. {A}— Пелагея Ивановна вздыхает. {S}— Идите.{A}"},
        LineCase{"SecondPerson", "— Уйдите! — Вы слышите?", "{S}— Уйдите! — Вы слышите?{A}"},
        LineCase{"Question", "— Уйдите! — Он слышал?", "{S}— Уйдите! — Он слышал?{A}"},
        LineCase{"ImpersonalSentence", "— Н… нет. — Надо было прежде…", "{S}— Н… нет. — Надо было прежде…{A}"},
        LineCase{"WordsBeforeAColon", "— Хорош у тебя лазарет! — Потом, подошед к Марье Ивановне: — Скажи мне.",
                 "{S}— Хорош у тебя лазарет! {A}— Потом, подошед к Марье Ивановне: {S}— Скажи мне.{A}"}),
    CaseName<LineCase>);

// A reply run into a narration paragraph, after the end of a sentence, is dialogue when a remark
// follows it; without one the dash is the narration's.
INSTANTIATE_TEST_SUITE_P(
    DialogueRunIntoNarration, BookModeLineTest,
    testing::Values(
        LineCase{"ReplyAndRemark",
                 "Он сказал это тихо. – И вот и всё, за что государство заплатило миллионы! – сказал он.",
                 "Он сказал это тихо. {S}– И вот и всё, за что государство заплатило миллионы! {A}– сказал он.{A}"},
        LineCase{"SpeechResumesAfterTheRemark", "Он помолчал. — Ну что ж, — сказал он, — пойдём.",
                 "Он помолчал. {S}— Ну что ж, {A}— сказал он, {S}— пойдём.{A}"},
        LineCase{"QuotationBeforeTheReply", "Он прочёл «Зарю». — Скучно, — сказал он.",
                 "Он прочёл «Зарю». {S}— Скучно, {A}— сказал он.{A}"},
        LineCase{"NoRemark", "Он был добр. — Это все знали.", "Он был добр. — Это все знали."},
        LineCase{"NoRemarkAfterTheNextDash", "Было тихо. — Никто не пришёл, — и не придёт.",
                 "Было тихо. — Никто не пришёл, — и не придёт."},
        LineCase{"LowercaseAfterTheDash", "Было тихо. — никто не пришёл, — сказал он.",
                 "Было тихо. — никто не пришёл, — сказал он."}),
    CaseName<LineCase>);

// Words that end like the past tense but are no verbs continue the speech.
INSTANTIATE_TEST_SUITE_P(
    WordsEndingLikeVerbs, BookModeLineTest,
    testing::Values(LineCase{"Stol", "— А вы, — стол накрыт, — садитесь.", "{S}— А вы, — стол накрыт, — садитесь.{A}"},
                    LineCase{"Pol", "— Ну, — пол вымыт.", "{S}— Ну, — пол вымыт.{A}"},
                    LineCase{"Sila", "— Да, — сила есть.", "{S}— Да, — сила есть.{A}"},
                    LineCase{"Maslo", "— Так, — масло куплено.", "{S}— Так, — масло куплено.{A}"},
                    LineCase{"Mal", "— Эх, — мал ещё.", "{S}— Эх, — мал ещё.{A}"},
                    LineCase{"Esli", "— Хорошо, — если успеем.", "{S}— Хорошо, — если успеем.{A}"},
                    LineCase{"PronounThenAdjective", "— Нет, — он мил.", "{S}— Нет, — он мил.{A}"}),
    CaseName<LineCase>);

// A quotation followed by an author remark is speech, with or without a comma or a dash between.
INSTANTIATE_TEST_SUITE_P(
    QuotationsBeforeRemarks, BookModeLineTest,
    testing::Values(
        LineCase{"NoCommaNoDash", "«Дурак я, дурак!» подумал Николай.", "{S}«Дурак я, дурак!»{A} подумал Николай.{A}"},
        LineCase{"CommaAndEnDash", "«Верно, знает», – подумала она.", "{S}«Верно, знает», {A}– подумала она.{A}"},
        LineCase{"DashWithoutPunctuation", "«Завтра уеду» — решил он.", "{S}«Завтра уеду» {A}— решил он.{A}"},
        LineCase{"PronounThenVerb", "«Пора!» Он встал.", "{S}«Пора!»{A} Он встал.{A}"},
        // A «…» inside the remark closes nothing: the speech resumes after the remark.
        LineCase{"TitleInsideTheRemark", "«Вот и всё, — сказала она, глядя на «Ласточку», — вот и всё».",
                 "{S}«Вот и всё, {A}— сказала она, глядя на «Ласточку», {S}— вот и всё».{A}"},
        LineCase{"TitleAfterTheRemark", "«Иди», — сказал он, читая «Правду».",
                 "{S}«Иди», {A}— сказал он, читая «Правду».{A}"},
        // A quoted name followed by a verb, or by a dash and other words, stays narration.
        LineCase{"NameThenVerb", "«Заря» стояла у причала.", "«Заря» стояла у причала."},
        LineCase{"NameThenDash", "«Заря» — это газета.", "«Заря» — это газета."},
        LineCase{"TitleInNarration", "Сестра читала «Войну» весь вечер.", "Сестра читала «Войну» весь вечер."}),
    CaseName<LineCase>);

// A full sentence in brackets inside speech is the author's; the speech resumes after it.
INSTANTIATE_TEST_SUITE_P(
    AuthorSentencesInBrackets, BookModeLineTest,
    testing::Values(
        LineCase{"AfterRemark", "— Мой брат, — сказал он, — упрям. (Он путался в словах.) Мой брат не уступит.",
                 "{S}— Мой брат, {A}— сказал он, {S}— упрям. {A}(Он путался в словах.){S} Мой брат не уступит.{A}"},
        LineCase{"Exclamation", "— Вы правы! (Он встал!) Совершенно правы.",
                 "{S}— Вы правы! {A}(Он встал!){S} Совершенно правы.{A}"},
        LineCase{"AtTheEndOfTheLine", "— Послушай. (Она замолчала.)", "{S}— Послушай. {A}(Она замолчала.){A}"},
        LineCase{"TwoSentences", "— Да. (Он кивнул.) Нет. (Он покачал головой.) Не знаю.",
                 "{S}— Да. {A}(Он кивнул.){S} Нет. {A}(Он покачал головой.){S} Не знаю.{A}"},
        // Brackets that hold no full sentence are the speaker's.
        LineCase{"Lowercase", "— Я знаю (он говорил и раньше), — ответила она.",
                 "{S}— Я знаю (он говорил и раньше), {A}— ответила она.{A}"},
        LineCase{"NoFullStop", "— Глава (Вторая) была длинной.", "{S}— Глава (Вторая) была длинной.{A}"},
        LineCase{"Unclosed", "— Да (Нет. Не знаю.", "{S}— Да (Нет. Не знаю.{A}"},
        LineCase{"InsideTheRemark", "— Да, — сказал он (Он устал.) и ушёл.",
                 "{S}— Да, {A}— сказал он (Он устал.) и ушёл.{A}"}),
    CaseName<LineCase>);

INSTANTIATE_TEST_SUITE_P(
    LinesWithoutTags, BookModeLineTest,
    testing::Values(LineCase{"Empty", "", ""}, LineCase{"SpacesOnly", "   ", "   "},
                    LineCase{"NarrationDash", "Он был добр — это все знали.", "Он был добр — это все знали."},
                    LineCase{"NarrationDashAfterComma", "…было душно, — всё это ему надоело.",
                             "…было душно, — всё это ему надоело."},
                    LineCase{"NarrationPercentSign", "Рост на 50%", "Рост на 50%"},
                    LineCase{"Heading", "Глава первая", "Глава первая"},
                    LineCase{"StarSeparator", "* * *", "* * *"}, LineCase{"StarsSeparator", "***", "***"},
                    LineCase{"DashRow", "—————", "—————"}, LineCase{"SpacedDashRow", "— — —", "— — —"},
                    LineCase{"SpacedHyphenRow", "   - - -", "   - - -"},
                    LineCase{"PageNumberBetweenHyphens", "     - 12 -", "     - 12 -"},
                    LineCase{"ChapterNumberBetweenDashes", "— XII — ", "— XII — "},
                    LineCase{"Footnote", "(сноска 1) Так звали реку.", "(сноска 1) Так звали реку."},
                    LineCase{"NumberedFootnote", "1 Старое название города.", "1 Старое название города."},
                    LineCase{"DashGluedToTheWord", "—Привет, — сказал он.", "—Привет, — сказал он."},
                    LineCase{"HyphenatedWordAtLineStart", "-то и дело, — сказал он.", "-то и дело, — сказал он."}),
    CaseName<LineCase>);

// Words quoted in narration are speech when Russian punctuation makes them so; titles are not.
INSTANTIATE_TEST_SUITE_P(
    QuotedSpeechInNarration, BookModeLineTest,
    testing::Values(
        LineCase{"ThoughtWithRemarkInside", "«Поздно, — думал он, — слишком поздно».",
                 "{S}«Поздно, {A}— думал он, {S}— слишком поздно».{A}"},
        LineCase{"ThoughtFollowedByRemark", "«Поздно», — подумал он.", "{S}«Поздно», {A}— подумал он.{A}"},
        LineCase{"ExclamationInsideThenRemark", "«Поздно!» — подумал он.", "{S}«Поздно!» {A}— подумал он.{A}"},
        LineCase{"IntroducedByColon", "Он сказал: «Иди домой». Потом ушёл.",
                 "Он сказал: {S}«Иди домой»{A}. Потом ушёл.{A}"},
        LineCase{"IntroducedByColonAtLineEnd", "Он сказал: «Иди домой».", "Он сказал: {S}«Иди домой».{A}"},
        LineCase{"StraightQuotes", "\"Поздно\", — подумал он.", "{S}\"Поздно\", {A}— подумал он.{A}"},
        LineCase{"LowAndHighQuotes", "„Поздно“, — подумал он.", "{S}„Поздно“, {A}— подумал он.{A}"},
        LineCase{"TwoQuotationsInOneLine", "«Да», — сказал он. «Нет», — ответила она.",
                 "{S}«Да», {A}— сказал он. {S}«Нет», {A}— ответила она.{A}"},
        LineCase{"QuotedTitle", "Он читал «Зарю» и молчал.", "Он читал «Зарю» и молчал."},
        LineCase{"QuotedTitleBeforeDash", "«Заря» — это газета.", "«Заря» — это газета."},
        // A quotation that opens the line and does not close in it may go on in the next paragraph.
        LineCase{"UnclosedQuotation", "«Поздно, — думал он", "{S}«Поздно, {A}— думал он{A}"},
        LineCase{"UnclosedQuotationInsideTheLine", "Он был «поздно, — думал он", "Он был «поздно, — думал он"}),
    CaseName<LineCase>);

// Quoted speech is introduced by a colon and a verb, holds or is followed by a remark, or stands as
// a sentence of its own; a quoted title, sign or word is the author's. A sentence of the author's
// in brackets inside speech is the author's, and a quoted thought splits at its remark as
// dialogue does.
INSTANTIATE_TEST_SUITE_P(
    QuotationsAndBrackets, BookModeLineTest,
    testing::Values(
        LineCase{"SignAfterAColon", "На доске было написано: «Воры и бунтовщики». Гребцы молчали.",
                 "На доске было написано: «Воры и бунтовщики». Гребцы молчали."},
        LineCase{"WordAfterAColon", "Он говорил «absolument» в смысле: «непременно», словом, по-своему.",
                 "Он говорил «absolument» в смысле: «непременно», словом, по-своему."},
        LineCase{"VerbBeforeAPhraseAndTheColon", "Он сказал ему с веселым видом: «Ах! я было и забыл». Все засмеялись.",
                 "Он сказал ему с веселым видом: {S}«Ах! я было и забыл»{A}. Все засмеялись.{A}"},
        LineCase{"GerundBeforeTheColon", "Я оборотился к матушке, говоря ей: «Что это значит?»",
                 "Я оборотился к матушке, говоря ей: {S}«Что это значит?»{A}"},
        LineCase{"InfinitiveBeforeTheColon", "Он взглянул, как бы желая сказать ему: «Учтив твой друг».",
                 "Он взглянул, как бы желая сказать ему: {S}«Учтив твой друг».{A}"},
        LineCase{"QuotationAsASentence", "Он помолчал. «Вот видишь ли, каково подгуливать. Не прикажешь ли?»",
                 "Он помолчал. {S}«Вот видишь ли, каково подгуливать. Не прикажешь ли?»{A}"},
        LineCase{"QuotationAsAParagraph", "«Стыдно тебе, старый пес, что ты мне не донес о сыне».",
                 "{S}«Стыдно тебе, старый пес, что ты мне не донес о сыне».{A}"},
        LineCase{"QuotationAsAnIndentedParagraph", "     «Стыдно тебе, старый пес, что ты мне не донес о сыне».",
                 "     {S}«Стыдно тебе, старый пес, что ты мне не донес о сыне».{A}"},
        LineCase{"TitleOpeningTheLine", "«Друг здравия» – врачебная газета.", "«Друг здравия» – врачебная газета."},
        LineCase{"TitleOpeningASentence", "Он читал. «Война и мир» лежала на столе.",
                 "Он читал. «Война и мир» лежала на столе."},
        LineCase{"BracketsWithoutAFullStop", "— Смотрите! (Пьер указал в поле) Вон там.",
                 "{S}— Смотрите! {A}(Пьер указал в поле){S} Вон там.{A}"},
        LineCase{"BracketsOpeningWithAQuotation", "— Если бы… («Помоги же мне!» — думал Аркадий.) Если б я мог.",
                 "{S}— Если бы… {A}(«Помоги же мне!» — думал Аркадий.){S} Если б я мог.{A}"},
        LineCase{"BracketsInQuotedSpeech",
                 "Он воскликнул: «Ах, черт! И тогда… (Базаров побледнел.) Тогда пришлось бы задушить его».",
                 "Он воскликнул: {S}«Ах, черт! И тогда… {A}(Базаров побледнел.){S} Тогда пришлось бы задушить его».{A}"},
        LineCase{"BracketsEndingQuotedSpeech", "Он воскликнул: «Тогда… (Базаров побледнел.)» Все молчали.",
                 "Он воскликнул: {S}«Тогда… {A}(Базаров побледнел.)» Все молчали.{A}"},
        LineCase{"TheSpeakersOwnBrackets", "— Поцелуй у злод... (тьфу!) поцелуй ручку.",
                 "{S}— Поцелуй у злод... (тьфу!) поцелуй ручку.{A}"},
        LineCase{"ThoughtSplitAsDialogue", "«Поздно, — с отчаянием думал он, — слишком поздно».",
                 "{S}«Поздно, {A}— с отчаянием думал он, {S}— слишком поздно».{A}"}),
    CaseName<LineCase>);

TEST(BookSwitchesTest, PositionsReferToTheLineAsRead)
{
    const std::string line = Utf8ToProgramCodePage("   -- Да, -- ответил он, -- 50%.");
    const std::size_t remark = line.find("--", 5);
    const std::size_t back = line.find("--", remark + 2);
    EXPECT_EQ(BookSwitches(line), (std::vector<VoiceSwitch>{{3, Voice::Speech},
                                                            {remark, Voice::Author},
                                                            {back, Voice::Speech},
                                                            {line.size(), Voice::Author}}));
}

// Lines made of the bytes the rules look at, in every order: the switches must stay inside the
// line, in order, begin with speech and end with the author voice at the line's end.
TEST(BookSwitchesTest, AnyLineGivesOrderedSwitchesInsideIt)
{
    const std::string alphabet = Utf8ToProgramCodePage("— –-" NBSP "\t,.!?:…«»„“”\"[]()аЯёл5%*");
    std::mt19937 random(8);
    for (int round = 0; round < 20000; ++round) {
        std::string line(random() % 24, ' ');
        for (char& c : line)
            c = alphabet[random() % alphabet.size()];
        const std::vector<VoiceSwitch> switches = BookSwitches(line);
        SCOPED_TRACE(ProgramCodePageToUtf8(line));
        if (switches.empty())
            continue;
        EXPECT_EQ(switches.front().voice, Voice::Speech);
        EXPECT_EQ(switches.back(), (VoiceSwitch{line.size(), Voice::Author}));
        for (std::size_t i = 1; i < switches.size(); ++i)
            ASSERT_LT(switches[i - 1].position, switches[i].position);
    }
}

// ---- Whole books ----------------------------------------------------------------------------

// A book whose last lines are footnotes and a separator: the lines that made the document-wide
// dash rule take the wrong dash for the whole book.
const std::vector<std::string> kBookWithFootnotes{
    "Глава первая",
    "",
    "Поезд пришёл поздно вечером — фонари уже горели.",
    "— Приехали, — сказал проводник. — Выходите!",
    "— Спасибо, — ответила она.",
    "«Наконец-то», — подумала она и взяла чемодан*.",
    "Рост цен за год — 20%, писали газеты.",
    "",
    "* * *",
    "* Чемодан был чужой.",
    "(сноска 1) Так пишут в старых книгах.",
    "…и это выяснилось только утром.",
    "   ",
};

TEST(BookModeBookTest, FootnotesAndSeparatorsDecideNothing)
{
    std::vector<std::string> shown;
    const std::vector<std::string> result = RunBookMode(kBookWithFootnotes, &shown);

    const std::vector<std::string> expected = ExpandTags(std::vector<std::string>{
        "{A}Глава первая",
        "",
        "Поезд пришёл поздно вечером — фонари уже горели.",
        "{S}— Приехали, {A}— сказал проводник. {S}— Выходите!{A}",
        "{S}— Спасибо, {A}— ответила она.{A}",
        "{S}«Наконец-то», {A}— подумала она и взяла чемодан*.{A}",
        "Рост цен за год — 20%, писали газеты.",
        "",
        "* * *",
        "* Чемодан был чужой.",
        "(сноска 1) Так пишут в старых книгах.",
        "…и это выяснилось только утром.",
        "   ",
    });
    EXPECT_EQ(result, expected);
    EXPECT_EQ(shown, expected);
}

TEST(BookModeBookTest, EachChapterKeepsItsOwnDashStyle)
{
    const std::vector<std::string> book{
        "I",
        "— Куда ты? — спросил брат.",
        "Он ушёл — не ответил.",
        "II",
        "     - Вернулся, - сказал отец. - Садись.",
        "     Брат сел - молча, не глядя.",
        "III",
        "   -- Ешь, -- сказала мать.",
        "–" NBSP "Спасибо," NBSP "–" NBSP "ответил он.",
    };
    EXPECT_EQ(RunBookMode(book), ExpandTags(std::vector<std::string>{
                                     "{A}I",
                                     "{S}— Куда ты? {A}— спросил брат.{A}",
                                     "Он ушёл — не ответил.",
                                     "II",
                                     "     {S}- Вернулся, {A}- сказал отец. {S}- Садись.{A}",
                                     "     Брат сел - молча, не глядя.",
                                     "III",
                                     "   {S}-- Ешь, {A}-- сказала мать.{A}",
                                     "{S}–" NBSP "Спасибо," NBSP "{A}–" NBSP "ответил он.{A}",
                                 }));
}

TEST(BookModeBookTest, AddsOnlyTags)
{
    const std::vector<std::string> result = RunBookMode(kBookWithFootnotes);
    ASSERT_EQ(result.size(), kBookWithFootnotes.size());
    for (std::size_t i = 0; i < result.size(); ++i)
        EXPECT_EQ(WithoutTags(result[i]), kBookWithFootnotes[i]) << "line " << i;
}

// A hard-wrapped book whose paragraphs open with an indent; its continuation lines open with
// dashes, in speech and in narration.
const std::vector<std::string> kIndentedWrappedBook{
    "     Глава",
    "     — Я давно хотел тебе сказать, Александр Давидыч, что жизнь моя",
    "пошла не так, как я думал, — проговорил он, не глядя на друга. — Я",
    "ничего не сделал.",
    "     — Ты устал, голубчик, и больше ничего, я это вижу по твоему лицу,",
    "— продолжал Самойленко, — поезжай на месяц в горы, подыши воздухом и",
    "выспись.",
    "     — Да.",
    "     Лаевский усмехнулся. Он знал, что спорить с Самойленко бесполезно",
    "— доктор всегда говорил одно и то же и оставался при своём мнении.",
    "     «Пропадёт он, — думал доктор, — пропадёт ни за грош, если ему",
    "никто не поможет», и отвернулся к морю.",
};

class BookModeSecondRunTest : public testing::TestWithParam<std::pair<const char*, const std::vector<std::string>*>> {};

// A tagged line no longer opens with a dash, nor the first line with text, and a wrapped book
// keeps its layout with the tags in, so pressing the button twice stacks no tags.
TEST_P(BookModeSecondRunTest, ChangesNothing)
{
    const std::vector<std::string> once = RunBookMode(*GetParam().second);
    EXPECT_EQ(RunBookMode(once), once);
}

INSTANTIATE_TEST_SUITE_P(Books, BookModeSecondRunTest,
                         testing::Values(std::pair{"LinePerParagraph", &kBookWithFootnotes},
                                         std::pair{"HardWrapped", &kIndentedWrappedBook}),
                         [](const auto& row) { return std::string(row.param.first); });

// Where the document-wide rule finds the right dash, both modes give the same text, but for the
// author tag that opens the book mode's first line.
TEST(BookModeBookTest, MatchesTheExactModeWhereItIsRight)
{
    const std::vector<std::string> book{
        "Он улыбнулся.",
        "— Привет, — сказал он. — Как дела?",
        "— Хорошо! — ответила она.",
        "— Правда? — Он не поверил.",
    };
    TStringList exact = ToDocument(book);
    ProcessDialogues(exact, kAuthor, kSpeech, {});
    std::vector<std::string> expected = ToUtf8Lines(exact);
    expected.front().insert(0, ExpandTags("{A}"));
    EXPECT_EQ(RunBookMode(book), expected);
}

struct DocumentCase {
    const char* name;
    std::vector<std::string> book;
    std::vector<std::string> expected; // {S} and {A} stand for the speech and the author tag
};

void PrintTo(const DocumentCase& c, std::ostream* os) { *os << c.name; }

class BookModeDocumentTest : public testing::TestWithParam<DocumentCase> {};

TEST_P(BookModeDocumentTest, TagsTheDocument)
{
    EXPECT_EQ(RunBookMode(ExpandTags(GetParam().book)), ExpandTags(GetParam().expected));
}

// The first line with text opens with the tag of its own voice.
INSTANTIATE_TEST_SUITE_P(
    FirstText, BookModeDocumentTest,
    testing::Values(
        DocumentCase{"TitleAndNarration", {"Глава первая", "Было тихо."}, {"{A}Глава первая", "Было тихо."}},
        DocumentCase{"DialogueFirst", {"— Кто там?", "Тишина."}, {"{S}— Кто там?{A}", "Тишина."}},
        DocumentCase{"IndentedDialogueFirst", {"     - Кто там?"}, {"     {S}- Кто там?{A}"}},
        DocumentCase{"BlankLinesAndSeparatorFirst", {"", "   ", "* * *", "  Пролог"}, {"", "   ", "* * *", "{A}  Пролог"}},
        DocumentCase{"NumberFirst", {"1812", "Год"}, {"{A}1812", "Год"}},
        DocumentCase{"QuotationInsideTheFirstLine", {"Он сказал: «Иди».", "Она ушла."},
                    {"{A}Он сказал: {S}«Иди».{A}", "Она ушла."}},
        DocumentCase{"QuotationOpensTheFirstLine", {"«Поздно», — подумал он."}, {"{S}«Поздно», {A}— подумал он.{A}"}},
        // A book tagged before keeps its tags, and gets no second one.
        DocumentCase{"AlreadyTagged", {"{A}Глава", "Было тихо."}, {"{A}Глава", "Было тихо."}}),
    CaseName<DocumentCase>);

// A quotation or a letter over several paragraphs: each goes on opening with «, and the speech
// voice holds until the quotation closes.
INSTANTIATE_TEST_SUITE_P(
    LongQuotations, BookModeDocumentTest,
    testing::Values(
        DocumentCase{"LetterAfterColon",
                     {"Он", "Письмо было такое: «Дорогой брат!", "«Пишу тебе из Твери.", "«Твой Николай».", "Он сложил лист."},
                     {"{A}Он", "Письмо было такое: {S}«Дорогой брат!{A}", "{S}«Пишу тебе из Твери.{A}",
                      "{S}«Твой Николай».{A}", "Он сложил лист."}},
        DocumentCase{"ParagraphOpensTheQuotation",
                     {"Он", "     «Сначала о деле.", "", "     «Потом о прочем», — закончил он."},
                     {"{A}Он", "     {S}«Сначала о деле.{A}", "", "     {S}«Потом о прочем», {A}— закончил он.{A}"}},
        DocumentCase{"TextAfterTheClose",
                     {"Он", "Сказал: «Да.", "«Нет», и замолчал. Она ответила: «Хорошо»."},
                     {"{A}Он", "Сказал: {S}«Да.{A}", "{S}«Нет»{A}, и замолчал. Она ответила: {S}«Хорошо».{A}"}},
        // A paragraph that does not open with a quotation mark ends the quotation.
        DocumentCase{"NarrationEndsIt",
                     {"Он", "Сказал: «Да.", "Было тихо.", "«Заря» стояла у причала."},
                     {"{A}Он", "Сказал: {S}«Да.{A}", "Было тихо.", "«Заря» стояла у причала."}},
        DocumentCase{"DialogueEndsIt",
                     {"Он", "Сказал: «Да.", "— Нет.", "«Заря» стояла у причала."},
                     {"{A}Он", "Сказал: {S}«Да.{A}", "{S}— Нет.{A}", "«Заря» стояла у причала."}},
        DocumentCase{"QuotationInsideTheLineIsNotOpened",
                     {"Он", "Он читал «Зарю и", "«Правду» до утра."},
                     {"{A}Он", "Он читал «Зарю и", "«Правду» до утра."}}),
    CaseName<DocumentCase>);

// A text broken into lines of one width: each paragraph is read whole, and each line that goes on
// with its speech opens with the speech tag; a dash that opens such a line is read as it would be
// inside the paragraph.
INSTANTIATE_TEST_SUITE_P(
    HardWrappedText, BookModeDocumentTest,
    testing::Values(
        DocumentCase{
            "IndentedParagraphs",
            kIndentedWrappedBook,
            {
                "{A}     Глава",
                "     {S}— Я давно хотел тебе сказать, Александр Давидыч, что жизнь моя{A}",
                "{S}пошла не так, как я думал, {A}— проговорил он, не глядя на друга. {S}— Я{A}",
                "{S}ничего не сделал.{A}",
                "     {S}— Ты устал, голубчик, и больше ничего, я это вижу по твоему лицу,{A}",
                "{A}— продолжал Самойленко, {S}— поезжай на месяц в горы, подыши воздухом и{A}",
                "{S}выспись.{A}",
                "     {S}— Да.{A}",
                "     Лаевский усмехнулся. Он знал, что спорить с Самойленко бесполезно",
                "— доктор всегда говорил одно и то же и оставался при своём мнении.",
                "     {S}«Пропадёт он, {A}— думал доктор, {S}— пропадёт ни за грош, если ему{A}",
                "{S}никто не поможет»{A}, и отвернулся к морю.{A}",
            }},
        DocumentCase{
            "BlankLinesBetweenParagraphs",
            {
                "Глава",
                "",
                "— Я давно хотел тебе сказать, Александр Давидыч, что жизнь моя пошла",
                "не так, как я думал, — проговорил он, не глядя на друга. — Я ничего",
                "не сделал.",
                "",
                "— Да.",
                "",
                "Лаевский усмехнулся. Он знал, что спорить с Самойленко бесполезно —",
                "доктор всегда говорил одно и то же и оставался при своём мнении.",
            },
            {
                "{A}Глава",
                "",
                "{S}— Я давно хотел тебе сказать, Александр Давидыч, что жизнь моя пошла{A}",
                "{S}не так, как я думал, {A}— проговорил он, не глядя на друга. {S}— Я ничего{A}",
                "{S}не сделал.{A}",
                "",
                "{S}— Да.{A}",
                "",
                "Лаевский усмехнулся. Он знал, что спорить с Самойленко бесполезно —",
                "доктор всегда говорил одно и то же и оставался при своём мнении.",
            }},
        // The paragraphs of a letter, each opening with «, keep the speech voice over their lines.
        DocumentCase{
            "LongQuotationOverLines",
            {
                "     Письмо было такое: «Милая Анна! Пишу тебе из Твери, где мы стоим",
                "уже неделю, и всё у нас хорошо, только дожди идут не переставая.",
                "     «Кланяйся тётушке и не скучай без меня, я скоро вернусь домой,",
                "и мы поедем к морю. Твой брат Николай».",
                "     Анна сложила письмо.",
            },
            {
                "{A}     Письмо было такое: {S}«Милая Анна! Пишу тебе из Твери, где мы стоим{A}",
                "{S}уже неделю, и всё у нас хорошо, только дожди идут не переставая.{A}",
                "     {S}«Кланяйся тётушке и не скучай без меня, я скоро вернусь домой,{A}",
                "{S}и мы поедем к морю. Твой брат Николай».{A}",
                "     Анна сложила письмо.",
            }}),
    CaseName<DocumentCase>);

struct LayoutCase {
    const char* name;
    std::vector<std::string> book;
    std::size_t width; // 0: not hard-wrapped
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class HardWrapDetectionTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(HardWrapDetectionTest, FindsTheWidthOfWrappedTextOnly)
{
    const std::optional<HardWrap> wrap = DetectHardWrap(ToDocument(GetParam().book));
    EXPECT_EQ(wrap ? wrap->width : 0, GetParam().width);
}

// Only text that most lines show broken at one width is read by paragraphs; anything else keeps
// its lines as they were read.
INSTANTIATE_TEST_SUITE_P(
    Layouts, HardWrapDetectionTest,
    testing::Values(
        LayoutCase{"IndentedParagraphs",
                   {"     Лаевский усмехнулся. Он знал, что спорить с Самойленко бесполезно",
                    "— доктор всегда говорил одно и то же и оставался при своём мнении,",
                    "каким бы нелепым оно ни казалось другим.", "     Самойленко молчал."},
                   70},
        LayoutCase{"BlankLinesBetweenParagraphs",
                   {"Лаевский усмехнулся. Он знал, что спорить с Самойленко бесполезно —",
                    "доктор всегда говорил одно и то же и оставался при своём мнении,",
                    "каким бы нелепым оно ни казалось другим.", "", "Самойленко молчал."},
                   67},
        // A paragraph that goes on in the next line only now and then is no evidence.
        LayoutCase{"OneLinePerParagraph",
                   {"Лаевский усмехнулся. Он знал, что спорить с Самойленко бесполезно, и молчал.",
                    "Доктор говорил одно и то же.", "— Работа, — сказал он.",
                    "Он встал и прошёлся по веранде из угла в угол, потом сел опять в кресло."},
                   0},
        LayoutCase{"IndentedLinePerParagraph",
                   {"     Лаевский усмехнулся. Он знал, что спорить с Самойленко бесполезно,",
                    "     и молчал, глядя на море, где один за другим зажигались огни лодок.",
                    "     Доктор говорил одно и то же.", "     — Работа, — сказал он."},
                   0},
        // Lines of one width that open with capitals are verse, not broken sentences.
        LayoutCase{"Poem",
                   {"Над тёмною рекою поднимается туман, и светит месяц,",
                    "Рыбак идёт по берегу, усталый, с мокрой сетью на плече,",
                    "И где-то за горой поют, и песня тянется, как нить,",
                    "Которую никто не в силах ни порвать, ни сохранить.", "",
                    "Я слушаю её и думаю о том, что было много лет назад,",
                    "Когда и мы с тобою пели так же, не жалея сил,"},
                   0},
        // Full lines followed by lowercase, but short lines followed by text with no paragraph mark.
        LayoutCase{"ShortDialogueLines",
                   {"Поезд пришёл в город поздно вечером, когда фонари уже горели и было",
                    "тихо.", "— Приехали, — сказал проводник.", "— Спасибо, — ответила Анна.",
                    "Она взяла чемодан, тяжёлый и неудобный, и пошла к выходу, где стоял",
                    "сторож.", "— Вам куда?", "— На Садовую."},
                   0},
        LayoutCase{"NarrowLines",
                   {"Он шёл домой и думал о том, что", "было и что будет, и о том, что",
                    "никто не знает, как это будет."},
                   0},
        LayoutCase{"Empty", {}, 0}),
    CaseName<LayoutCase>);

// The books of tests/data as they are, with a line per paragraph, and hard-wrapped at 70
// characters with five-space indents.
class DataBookTest : public testing::TestWithParam<const char*> {
protected:
    TStringList Book() const
    {
        TStringList lines;
        ReadTextLines(lines, std::string(SERMORA_TEST_DATA "/") + GetParam() + ".txt");
        return lines;
    }
};

std::string BookName(const testing::TestParamInfo<const char*>& info) { return info.param; }

using UnwrappedBookTest = DataBookTest;

TEST_P(UnwrappedBookTest, IsReadLineByLine)
{
    EXPECT_FALSE(DetectHardWrap(Book()));
}

INSTANTIATE_TEST_SUITE_P(
    DataBooks, UnwrappedBookTest,
    testing::Values("book_bracket_notes", "book_double_hyphen_indent3", "book_em_dash", "book_en_dash_nbsp",
                    "book_footnotes", "book_hyphen_indent5", "book_inner_dashes", "book_long_letter",
                    "book_long_paragraphs", "book_mixed_styles", "book_pushkin_dialogue", "book_pushkin_narration",
                    "book_quoted_thoughts", "book_trailing_separator", "book_turgenev_dialogue",
                    "book_turgenev_narration"),
    BookName);

// The voice of each letter and digit of a tagged document, carried from line to line: S, A, or -
// before the first tag.
std::string LetterVoices(const TStringList& tagged)
{
    const std::string speechTag = VoiceTag(kSpeech);
    const std::string authorTag = VoiceTag(kAuthor);
    std::string voices;
    char voice = '-';
    for (TStringList::Index i = 0; i < tagged.Count(); ++i) {
        const std::string_view line = tagged[i];
        for (std::size_t at = 0; at < line.size();) {
            const std::string_view rest = line.substr(at);
            if (rest.starts_with(speechTag)) {
                voice = 'S';
                at += speechTag.size();
            } else if (rest.starts_with(authorTag)) {
                voice = 'A';
                at += authorTag.size();
            } else {
                if (FirstLetterOrDigit(rest.substr(0, 1)) == 0)
                    voices += voice;
                ++at;
            }
        }
    }
    return voices;
}

using WrappedBookTest = DataBookTest;

TEST_P(WrappedBookTest, ReadsAsUnwrapped)
{
    TStringList book = Book();
    const test::HardWrappedBook wrapped = test::HardWrapped(book, 70, 5);
    TStringList lines = wrapped.lines;
    ASSERT_TRUE(DetectHardWrap(lines));
    ProcessBookDialogues(book, kAuthor, kSpeech, {});
    ProcessBookDialogues(lines, kAuthor, kSpeech, {});
    EXPECT_EQ(LetterVoices(lines), LetterVoices(book));
}

// The books in which enough paragraphs run over more than one line to tell the layout.
INSTANTIATE_TEST_SUITE_P(DataBooks, WrappedBookTest,
                         testing::Values("book_em_dash", "book_footnotes", "book_long_letter", "book_long_paragraphs",
                                         "book_pushkin_dialogue", "book_pushkin_narration", "book_turgenev_dialogue",
                                         "book_turgenev_narration"),
                         BookName);

// A book whose markup gives its paragraphs has one line per paragraph, however its lines look:
// with kinds, a layout that looks hard-wrapped is still read line by line.
TEST(BookModeBookTest, LinesWithKindsAreNeverReadAsWrapped)
{
    TStringList book;
    ReadTextLines(book, SERMORA_TEST_DATA "/book_long_paragraphs.txt");
    const TStringList lines = test::HardWrapped(book, 70, 5).lines;
    ASSERT_TRUE(DetectHardWrap(lines));
    const std::vector<LineKind> kinds(static_cast<std::size_t>(lines.Count()), LineKind::Paragraph);
    BookSwitchFinder withKinds(lines, kinds);
    BookSwitchFinder lineByLine(TStringList{});
    for (TStringList::Index i = 0; i < lines.Count(); ++i) {
        std::vector<VoiceSwitch> found, expected;
        withKinds(lines[i], found);
        lineByLine(lines[i], expected);
        EXPECT_EQ(found, expected) << "line " << i;
    }
}

TEST(BookModeBookTest, RunsWithoutReceiverAndOnEmptyDocument)
{
    EXPECT_EQ(RunBookMode({}), std::vector<std::string>{});
    EXPECT_EQ(RunBookMode({"— Да."}), std::vector{ExpandTags("{S}— Да.{A}")});
}

} // namespace
} // namespace sermora
