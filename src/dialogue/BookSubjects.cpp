/*
 * Decides whether a lowercase word may be the subject of a remark's verb by looking it up in fixed
 * word tables, in a set order: the speaker's pronoun, then the speakers', then pronouns and nouns
 * of one other person, then of several. A capitalised word outside all tables is taken for a name.
 * The persons are flags, so a name gets kOneOther and kOthers joined with "|". PersonNounGender
 * serves SubjectOf as the singular noun test and also gives the gender for callers.
 */
#include "dialogue/BookSubjects.h"

#include "dialogue/BookVerbForms.h"
#include "dialogue/BookWords.h"

namespace sermora {

namespace {

constexpr Cp1251Words kSpeakerPronoun("я");
constexpr Cp1251Words kSpeakersPronoun("мы");
constexpr Cp1251Words kOneOtherPronouns("он она оно никто кто-то кто-нибудь некто каждый всякий");
// "все" is looked up here before the sentence openers, so it is a subject even with a capital,
// while "всё" and "весь" stay openers.
constexpr Cp1251Words kOthersPronouns("они все оба обе");

// The people of books who speak without a name, in the nominative: men, women, and those of
// either ("дитя", "голос").
constexpr Cp1251Words kMalePersonNouns(
    "барин батюшка барон брат вахмистр вожатый генерал гость господин губернатор граф дед дедушка "
    "дворецкий дворник доктор друг дьякон дьячок дядя дядька извозчик казак камердинер капитан "
    "караульный князь комендант кондуктор корнет кучер купец лакей лекарь майор малый мальчик мальчишка "
    "матрос мельник мужик мужчина муж незнакомец отец офицер парень писарь племянник поп поручик "
    "полковник помещик приказчик приятель проводник ротмистр самозванец священник секретарь слуга "
    "смотритель собеседник солдат сосед сторож староста старик старичок студент сын товарищ урядник "
    "учитель фельдшер хозяин часовой чиновник ямщик юноша сановник вельможа предводитель исправник "
    "управляющий садовник кузнец портной повар профессор судья ученик государь император царь король");
constexpr Cp1251Words kFemalePersonNouns(
    "баба бабушка барыня барышня баронесса генеральша гостья горничная госпожа графиня дама девка "
    "девочка девушка дочь жена женщина капитанша княгиня княжна комендантша кормилица мать матушка "
    "незнакомка няня нянька племянница попадья сестра соседка старуха старушка тетка тётка тетушка "
    "тётушка хозяйка кухарка ключница экономка гувернантка девица государыня императрица царица королева тетя "
    "тётя");
// Nouns of a person of either gender; PersonNounGender gives Gender::Unknown for them rather than
// no value.
constexpr Cp1251Words kOtherPersonNouns("голос дитя ребенок ребёнок");

// Plural nouns of people, which SubjectOf maps to kOthers only; they are not in the singular
// tables, so PersonNounGender gives them no gender.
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

// The tables are tried male first, then female, so a word found in both would get Gender::Male.
std::optional<Gender> PersonNounGender(std::string_view lowercase)
{
    if (kMalePersonNouns.Contains(lowercase))
        return Gender::Male;
    if (kFemalePersonNouns.Contains(lowercase))
        return Gender::Female;
    // The optional still holds a value here, so SubjectOf counts "дитя" or "голос" as one other
    // person.
    if (kOtherPersonNouns.Contains(lowercase))
        return Gender::Unknown;
    return std::nullopt;
}

std::optional<Subject> SubjectOf(std::string_view lowercase, bool capital, bool sentenceStart)
{
    if (kSpeakerPronoun.Contains(lowercase))
        return Subject{kSpeaker};
    if (kSpeakersPronoun.Contains(lowercase))
        return Subject{kSpeakers};
    // Any value from PersonNounGender counts, Unknown included, so every singular person noun
    // gives kOneOther.
    if (kOneOtherPronouns.Contains(lowercase) || PersonNounGender(lowercase))
        return Subject{kOneOther};
    if (kOthersPronouns.Contains(lowercase) || kPeopleNouns.Contains(lowercase))
        return Subject{kOthers};
    // The table lookups above ignore `capital`, so "Он" at a sentence start is still a pronoun. A
    // lowercase word outside the tables, such as "сказал", is never a subject. A capitalised
    // opener such as "Жаль" also gives none, while "Фенечка" becomes a name, marked guessed only
    // when `sentenceStart` is set.
    if (!capital || kSentenceOpeners.Contains(lowercase))
        return std::nullopt;
    // A name of one or of a family ("Кирсановы"); nothing in the word tells which.
    return Subject{kOneOther | kOthers, sentenceStart};
}

} // namespace sermora
