#include "dialogue/BookVerbForms.h"

#include "dialogue/BookWords.h"
#include "dialogue/CharClasses.h"

namespace sermora {

namespace {

// Words with the endings of the past tense that are no verbs.
constexpr Cp1251Words kNotPastForms(
    "мал мала мало стол пол сила масло ли или если неужели около мол вдали едва "
    "дело тело село число весло зло стекло крыло шило мыло сало кило седло русло ремесло жало зеркало "
    "одеяло кресло пепел угол узел осел посол котел котёл орел орёл козел козёл ангел дятел щегол глагол "
    "подол футбол стул гул аул мул зал бал вал вокзал канал журнал генерал адмирал капитал сигнал финал "
    "идеал материал подвал скандал металл кристалл балл тыл пыл ил вол стола угла орла козла осла посла "
    "мил мила мило бела бело цела цело смела смело тепло светло весела весело кругло "
    "пила игла мгла скала стрела могила пчела метла смола скула "
    "земли рубли угли корабли короли журавли мысли сабли воли боли роли соли доли пыли петли "
    "павел михаил кирилл гаврила данила людмила");

// The past forms that end in -с, -з, -к, -г, -б or -р, by their roots: a word ending in one of
// them, with or without a prefix, is such a form ("принёс", "произнес", "помог", "слёг").
constexpr Cp1251Words kPastRootsWithoutL(
    "нес нёс вез вёз лез полз рос тер тёр пер умер жег жёг мог лег лёг пек пёк стриг стиг гиб шиб греб грёб "
    "скреб скрёб тряс грыз мерз мёрз берёг стерёг нёсся несся терся тёрся заперся отперся трясся");

// Words ending so that are no verbs.
constexpr Cp1251Words kNotPastWithoutL(
    "бизнес вопрос спрос допрос запрос опрос отброс перерос актер актёр мастер свитер сестер сестёр партер "
    "сапер сапёр коллег телег изгиб сгиб перегиб выгиб погреб слез");

// Words with the endings of the present tense that are no verbs: nouns, pronouns, adverbs and
// short participles.
constexpr Cp1251Words kNotPresentForms(
    "ответ привет совет свет цвет рассвет предмет портрет кабинет билет пакет секрет букет буфет завет "
    "запрет скелет бюджет сюжет паркет балет жилет корсет берет лорнет пистолет самолет самолёт полет полёт "
    "отлет куплет обет банкет минарет амулет браслет брюнет кадет комитет факультет авторитет лафет кастет "
    "валет планет монет конфет примет газет ракет сигарет котлет карет анкет "
    "аппетит кредит визит бандит гранит магнит динамит зенит транзит алфавит фаворит паразит малахит "
    "дефицит сбит убит забит избит разбит набит прибит побит сшит пришит зашит налит разлит пролит облит "
    "пулемет пулемёт отчет отчёт счет счёт учет учёт расчет расчёт почет почёт налет налёт переплет "
    "переплёт пролет пролёт взлет взлёт вертолет вертолёт "
    "брат солдат халат адвокат аппарат салат депутат кандидат результат автомат агат закат штат формат "
    "пират плакат бушлат канат комбинат ребят котят опят поросят девчат телят цыплят "
    "минут шут кнут маршрут институт парашют уют салют приют кают абсолют атрибут лоскут хомут редут "
    "ему кому тому чему всему нему моему твоему своему нашему вашему одному этому никому ничему сему "
    "мою твою свою всю одну эту ту какую такую другую "
    "чем тем всем нем нём ним им этим своим моим твоим нашим вашим одним другим каким таким "
    "навстречу сразу почему потому");

// Infinitives ending like the verbs' that are nouns.
constexpr Cp1251Words kNotInfinitives("мать путь нить сеть треть плеть клеть суть ртуть муть жуть");

constexpr Cp1251Words kFormsOfBe("был была было были будет будут буду будем есть");

// Whether `word` ends with `ending` and has a letter before it.
bool EndsWith(std::string_view word, std::string_view ending)
{
    return word.size() > ending.size() && word.ends_with(ending);
}

// Whether `word` ends with one of `endings`, which are given as UTF-8 and compared as the
// Windows-1251 bytes they are compiled to.
template <std::size_t N>
bool EndsWithAny(std::string_view word, const Cp1251Words<N>& endings)
{
    return endings.Any([word](std::string_view ending) { return EndsWith(word, ending); });
}

// The last letters of the past forms without -л: с з к г б р, and я of their reflexive ones.
constexpr CharClass RootEnds = CharClass::Of({{0xE1, 0xE1}, {0xE3, 0xE3}, {0xE7, 0xE7}, {0xEA, 0xEA}, {0xF0, 0xF1}, {0xFF, 0xFF}});

// The last letters of the present tense's endings: т м я ю у ь.
constexpr CharClass PresentEnds = CharClass::Of({{0xEC, 0xEC}, {0xF2, 0xF3}, {0xFC, 0xFC}, {0xFE, 0xFF}});

// The past ending of a word, told by its last letters without a search: it is looked for in every
// word of the words after a dash.
// л: -л (he), -ла (she), -ло (it), -ли (they); then -лся, -лась, -лось, -лись.
std::optional<FiniteVerb> PastEnding(std::string_view word)
{
    constexpr char kL = '\xEB';
    constexpr unsigned singular = kSpeaker | kOneOther;
    const std::size_t size = word.size();
    const auto ending = [word, size](std::size_t letters) { return word.substr(size - letters); };
    constexpr FiniteVerb masculine{Tense::Past, singular, false, Gender::Male};
    // The vowels after the л: а о и.
    const auto byVowel = [](char vowel) -> std::optional<FiniteVerb> {
        if (vowel == '\xE0')
            return FiniteVerb{Tense::Past, singular, false, Gender::Female};
        if (vowel == '\xEE')
            return FiniteVerb{Tense::Past, kOneOther, true};
        if (vowel == '\xE8')
            return FiniteVerb{Tense::Past, kSpeakers | kOthers};
        return std::nullopt;
    };
    if (size >= 2 && word.back() == kL)
        return masculine;
    if (size >= 3 && word[size - 2] == kL)
        return byVowel(word.back());
    if (size >= 4 && ending(2) == "\xF1\xFF" && word[size - 3] == kL) // -лся
        return masculine;
    if (size >= 5 && ending(2) == "\xF1\xFC" && word[size - 4] == kL) // -лась, -лось, -лись
        return byVowel(word[size - 3]);
    return std::nullopt;
}

std::optional<FiniteVerb> PastForm(std::string_view word)
{
    if (const std::optional<FiniteVerb> form = PastEnding(word))
        return kNotPastForms.Contains(word) ? std::nullopt : form;
    if (word.size() < 3 || !RootEnds.Contains(static_cast<unsigned char>(word.back())))
        return std::nullopt;
    const bool rootWithoutL = kPastRootsWithoutL.Any([word](std::string_view root) { return word.ends_with(root); });
    if (rootWithoutL && !kNotPastWithoutL.Contains(word))
        return FiniteVerb{Tense::Past, kSpeaker | kOneOther, false, Gender::Male};
    return std::nullopt;
}

std::optional<FiniteVerb> PresentForm(std::string_view word)
{
    constexpr Cp1251Words oneOther("ется ётся ится ет ёт ит");
    constexpr Cp1251Words others("утся ются атся ятся ут ют ат ят");
    constexpr Cp1251Words speakers("емся ёмся имся ем ём им");
    constexpr Cp1251Words speaker("юсь усь ю у");
    if (word.size() < 3 || !PresentEnds.Contains(static_cast<unsigned char>(word.back())))
        return std::nullopt;
    std::optional<FiniteVerb> form;
    if (EndsWithAny(word, others))
        form = FiniteVerb{Tense::Present, kOthers};
    else if (EndsWithAny(word, oneOther))
        form = FiniteVerb{Tense::Present, kOneOther};
    else if (EndsWithAny(word, speakers))
        form = FiniteVerb{Tense::Present, kSpeakers};
    else if (EndsWithAny(word, speaker))
        return kNotPresentForms.Contains(word) ? std::nullopt : std::optional(FiniteVerb{Tense::Present, kSpeaker});
    // The other endings have two letters or more before them: "идёт", not "нет".
    if (!form || word.size() < 4 || kNotPresentForms.Contains(word))
        return std::nullopt;
    return form;
}

} // namespace

std::optional<FiniteVerb> FiniteVerbForm(std::string_view word)
{
    if (const std::optional<FiniteVerb> past = PastForm(word))
        return past;
    return PresentForm(word);
}

bool IsInfinitiveOrGerund(std::string_view word)
{
    constexpr Cp1251Words endings(
        "ать ять еть ить уть ыть ться йти дти зти чь ав ев ив ыв ув яв вши вшись уя ясь учи ючи");
    constexpr Cp1251Words others("говоря глядя смотря крича шепча бормоча");
    return (EndsWithAny(word, endings) && !kNotInfinitives.Contains(word)) || others.Contains(word);
}

bool IsFormOfBe(std::string_view word)
{
    return kFormsOfBe.Contains(word);
}

} // namespace sermora
