#include "dialogue/BookSubjects.h"

#include "dialogue/BookVerbForms.h"
#include "dialogue/BookWords.h"

namespace sermora {

namespace {

constexpr Cp1251Words kSpeakerPronoun("я");
constexpr Cp1251Words kSpeakersPronoun("мы");
constexpr Cp1251Words kOneOtherPronouns("он она оно никто кто-то кто-нибудь некто каждый всякий");
constexpr Cp1251Words kOthersPronouns("они все оба обе");

// The people of books who speak without a name, in the nominative.
constexpr Cp1251Words kPersonNouns(
    "баба бабушка барин батюшка барыня барышня барон баронесса брат вахмистр вожатый генерал генеральша голос гость "
    "гостья горничная господин госпожа губернатор граф графиня дама девка девочка девушка дед дедушка "
    "дворецкий дворник дитя доктор дочь друг дьякон дьячок дядя дядька жена женщина извозчик казак "
    "камердинер капитан капитанша караульный княгиня княжна князь комендант комендантша кондуктор корнет "
    "кормилица кучер купец лакей лекарь майор малый мальчик мальчишка мать матушка матрос мельник мужик "
    "мужчина муж незнакомец незнакомка няня нянька отец офицер парень писарь племянник племянница поп "
    "попадья поручик полковник помещик приказчик приятель проводник ребенок ребёнок ротмистр самозванец "
    "священник секретарь сестра слуга смотритель собеседник солдат сосед соседка сторож староста старик "
    "старичок старуха старушка студент сын тетка тётка тетушка тётушка товарищ урядник учитель фельдшер "
    "хозяин хозяйка часовой чиновник ямщик юноша сановник вельможа предводитель исправник управляющий садовник "
    "кузнец портной повар кухарка ключница экономка гувернантка профессор судья ученик девица");

constexpr Cp1251Words kPeopleNouns(
    "бабы гости дети девушки дамы мужики солдаты казаки крестьяне господа люди голоса");

// What a sentence may open with that is no name: pronouns that are no subjects, adverbs,
// particles, conjunctions, prepositions and the words of the speaker's own impersonal sentences.
constexpr Cp1251Words kSentenceOpeners(
    "а ах ох эх ой ай ну да нет но и или ли же бы не ни вот вон уж уже еще ещё даже только лишь так как "
    "когда где куда откуда зачем почему отчего что чего кто кого кому чем это этот эта эти то тот та те "
    "весь вся всё сам сама сами один одна одно мой моя мое моё наш ваш твой свой его ее её их ему ей им "
    "ими меня мне мной нас нам вас вам тебя тебе себя себе вы ты вчера сегодня завтра потом тогда теперь "
    "сейчас тут там здесь туда сюда давно недавно всегда никогда иногда часто редко сначала затем после "
    "перед над под при про за на в во с со к ко у о об от до из без для по через между впрочем однако "
    "итак зато хотя если чтобы потому надо нужно можно нельзя пора жаль поздно рано лучше хуже больше "
    "меньше очень совсем сразу вдруг опять снова тоже также именно просто может наверно наверное конечно "
    "верно право точно видно должно кажется бог господи боже голубчик братец");

} // namespace

std::optional<Subject> SubjectOf(std::string_view lowercase, bool capital, bool sentenceStart)
{
    if (kSpeakerPronoun.Contains(lowercase))
        return Subject{kSpeaker};
    if (kSpeakersPronoun.Contains(lowercase))
        return Subject{kSpeakers};
    if (kOneOtherPronouns.Contains(lowercase) || kPersonNouns.Contains(lowercase))
        return Subject{kOneOther};
    if (kOthersPronouns.Contains(lowercase) || kPeopleNouns.Contains(lowercase))
        return Subject{kOthers};
    if (!capital || kSentenceOpeners.Contains(lowercase))
        return std::nullopt;
    // A name of one or of a family ("Кирсановы"); nothing in the word tells which.
    return Subject{kOneOther | kOthers, sentenceStart};
}

} // namespace sermora
