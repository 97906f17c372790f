#include "dialogue/BookVerbForms.h"

#include "dialogue/BookWords.h"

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

std::optional<FiniteVerb> PastForm(std::string_view word)
{
    constexpr Cp1251Words masculine("л лся");
    constexpr Cp1251Words feminine("ла лась");
    constexpr Cp1251Words neuter("ло лось");
    constexpr Cp1251Words plural("ли лись");
    constexpr unsigned singular = kSpeaker | kOneOther;
    if (kNotPastForms.Contains(word))
        return std::nullopt;
    if (EndsWithAny(word, masculine) || EndsWithAny(word, feminine))
        return FiniteVerb{singular};
    if (EndsWithAny(word, neuter))
        return FiniteVerb{kOneOther, true};
    if (EndsWithAny(word, plural))
        return FiniteVerb{kSpeakers | kOthers};
    return std::nullopt;
}

} // namespace

std::optional<FiniteVerb> FiniteVerbForm(std::string_view word)
{
    return PastForm(word);
}

} // namespace sermora
