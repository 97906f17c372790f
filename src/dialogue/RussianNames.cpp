/*
 * Tells from one lowercase Windows-1251 word of a Russian name its gender, in the nominative or
 * the genitive, and whether it stands in an oblique case. Each public function first folds the
 * word with FoldYo, then tries fixed ending lists and the four name tables in an order where the
 * first match decides. TableGender looks a folded word up in the tables, and GenitiveTableGender
 * rebuilds a nominative from a genitive by swapping its last letter before handing it to
 * TableGender. A word longer than kLongestName folds to empty, so it gives Unknown or false.
 */
#include "dialogue/RussianNames.h"

#include "dialogue/BookWords.h"
#include "dialogue/CharClasses.h"

#include <array>

namespace sermora {

namespace {

// Russian first names and their common diminutives, written with е for ё. The names that are of
// either gender ("саша", "женя", "валя", "шура") are left out.
constexpr Cp1251Words kMaleNames(
    "абрам авдей аверьян агафон адам адриан аким алексей александр алексий альберт амвросий анатолий "
    "андрей андриан андрон анисим антип антон аполлон ардальон аристарх аркадий арсений артамон артем "
    "артемий архип афанасий богдан болеслав борис вадим валентин валериан валерий варфоломей василий "
    "венедикт вениамин виктор викентий виссарион виталий владимир владислав влас всеволод вячеслав "
    "гавриил гаврила гаврило геннадий георгий герасим герман глеб гордей григорий давид даниил данила "
    "демид демьян денис дмитрий дорофей евгений евграф евдоким евсей егор елисей емельян еремей ермолай "
    "ерофей ефим ефрем захар зиновий иван игнат игнатий игорь илларион иларион илья иннокентий иосиф "
    "ипполит исай исидор капитон карп касьян кирилл клим кондрат кондратий константин корней кузьма "
    "лаврентий лазарь лев леонид леонтий лукьян лука макар максим маркел марк мартын матвей мефодий "
    "мирон митрофан михаил михайло модест моисей назар наум нестор никандр никанор никита никифор "
    "никодим никон николай нил олег онисим орест осип остап павел пантелей парамон парфен петр платон "
    "поликарп порфирий потап прокофий прокопий прохор родион роман ростислав савва савелий самсон "
    "святослав севастьян семен серафим сергей сидор силантий сильвестр симеон спиридон станислав степан "
    "тарас терентий тимофей тихон трифон трофим устин фаддей федор федот феликс филат филимон филипп "
    "фирс фока фома фрол харитон эраст юлиан юлий юрий яков ярослав");

// Diminutives are looked up alongside the full names, so "аркаша" counts as male just as "аркадий"
// does.
constexpr Cp1251Words kMaleDiminutives(
    "алеша алешка андрюша андрюшка антоша антошка аркаша аркашка боря борька ваня ванька ванечка ванюша "
    "ванюшка вася васька васенька володя володька гаврюша гриша гришка гришенька дима димка митя митька "
    "митенька миша мишка мишенька коля колька коленька николенька костя костька лева левушка леня ленька "
    "паша пашка павлуша павлушка петя петька петенька петруша петрушка сережа сережка степа степка федя "
    "федька феденька юра юрка яша яшка илюша ильюша ерема егорушка кузька тимоша тиша тишка прошка проша "
    "сеня сенька семка филька фомка ефимка кирюша никитка игнашка");

constexpr Cp1251Words kFemaleNames(
    "авдотья агафья аглая агния аграфена аделаида акилина акулина аксинья александра алевтина алена "
    "алиса анастасия ангелина анисья анна антонина анфиса аполлинария ариадна арина валентина валерия "
    "варвара василиса вера вероника виктория галина глафира гликерия дарья домна ева евгения евдокия "
    "евпраксия екатерина елена елизавета зинаида зоя ирина капитолина каролина катерина клавдия "
    "клеопатра ксения лариса лидия лизавета лукерья любовь людмила мавра маланья маргарита марина мария "
    "марья марфа матрена мелания надежда наталья наталия настасья нина ольга пелагея полина прасковья "
    "пульхерия раиса серафима софья софия степанида сусанна таисия тамара татьяна ульяна устинья фаина "
    "февронья федосья фекла христина эмилия юлия");

constexpr Cp1251Words kFemaleDiminutives(
    "аня анюта анютка анечка аннушка анька варя варенька варька верочка верка глаша глашка груша груня "
    "грушенька даша дашенька дашка дуня дуняша дунечка дунька катя катенька катюша катька лена леночка "
    "ленка лиза лизанька лизонька люба любочка любаша люда луша лушка маша машенька машка маня манечка "
    "маруся марфуша матреша надя наденька наташа наташенька наташка настя настенька нюра нюша нюрка оля "
    "оленька олька палаша палашка параша парашка полинька соня сонечка сонька таня танечка танюша танька "
    "феня фенечка фенька ксюша аксюша зина зиночка лида лидочка тоня тонечка ульяша фрося");

// The lowercase word with е for ё, at most this long: no name is longer.
constexpr std::size_t kLongestName = 32;

// A fixed-size copy of the word, so folding needs no allocation; size stays 0 when the word is too
// long, and Word then returns an empty view.
struct Folded {
    std::array<char, kLongestName> letters;
    std::size_t size = 0;
    std::string_view Word() const { return {letters.data(), size}; }
};

Folded FoldYo(std::string_view lowercase)
{
    Folded folded;
    if (lowercase.size() > kLongestName)
        return folded;
    // Copies byte by byte, replacing the one byte whose spelling differs from the tables'; the
    // length check above keeps size within letters.
    for (const char c : lowercase)
        folded.letters[folded.size++] = c == '\xB8' ? '\xE5' : c;
    return folded;
}

// Whether `word` ends with one of `endings` and has at least two letters before it.
template <std::size_t N>
bool EndsWithAny(std::string_view word, const Cp1251Words<N>& endings)
{
    // The two-letter rule keeps a short word from matching as a bare ending: "лев" has only one
    // letter before "ев", so it is not taken for a surname.
    return endings.Any([word](std::string_view ending) { return word.size() >= ending.size() + 2 && word.ends_with(ending); });
}

// The male tables are checked first, so a word found in both a male and a female table counts as
// male.
Gender TableGender(std::string_view folded)
{
    if (kMaleNames.Contains(folded) || kMaleDiminutives.Contains(folded))
        return Gender::Male;
    if (kFemaleNames.Contains(folded) || kFemaleDiminutives.Contains(folded))
        return Gender::Female;
    return Gender::Unknown;
}

// The first name of the table whose genitive `folded` is: "ивана" of "иван", "аркадия" of
// "аркадий", "игоря" of "игорь", "кати" of "катя", "анны" of "анна", "ильи" of "илья".
Gender GenitiveTableGender(std::string_view folded)
{
    constexpr std::string_view kA = "\xE0";   // а
    constexpr std::string_view kYa = "\xFF";  // я
    constexpr std::string_view kY = "\xE9";   // й
    constexpr std::string_view kSoft = "\xFC"; // ь
    constexpr CharClass hushing = CharClass::Of({{0xE3, 0xE3}, {0xE6, 0xE6}, {0xEA, 0xEA}, {0xF5, 0xF5}, {0xF7, 0xF9}});
    // Shorter words leave too little stem; the upper bound keeps the stem plus a one-letter ending
    // inside `nominative`.
    if (folded.size() < 3 || folded.size() >= kLongestName)
        return Gender::Unknown;
    const std::string_view stem = folded.substr(0, folded.size() - 1);
    std::array<char, kLongestName> nominative{};
    // Writes the stem and then `ending` into the shared buffer and looks the result up; each call
    // overwrites the previous call's bytes, so two tries in a row need no clearing.
    const auto lookUp = [&](std::string_view ending) {
        stem.copy(nominative.data(), stem.size());
        ending.copy(nominative.data() + stem.size(), ending.size());
        return TableGender({nominative.data(), stem.size() + ending.size()});
    };
    Gender gender = Gender::Unknown;
    switch (folded.back()) {
    case '\xE0': // а: иван, петр
        gender = lookUp("");
        break;
    case '\xFF': // я: аркадий, николай, игорь
        // For "игоря" the stem is "игор"; "игорй" is in no table, so ь is tried next, and "игорь"
        // gives Male.
        gender = lookUp(kY);
        if (gender == Gender::Unknown)
            gender = lookUp(kSoft);
        break;
    case '\xFB': // ы: анна, никита
        gender = lookUp(kA);
        break;
    case '\xE8': // и: катя, илья, маша
        // The stem's last byte decides the ending: a byte in `hushing` takes а, any other takes я,
        // and only one lookup is made.
        gender = lookUp(hushing.Contains(static_cast<unsigned char>(stem.back())) ? kA : kYa);
        break;
    // Any other last letter is none of these genitive endings, so the word stays Unknown.
    default: break;
    }
    return gender;
}

} // namespace

Gender GenitiveNameWordGender(std::string_view lowercase)
{
    constexpr Cp1251Words femaleEndings("овны евны ичны ишны овой евой иной ыной ской цкой");
    constexpr Cp1251Words maleEndings("овича евича ича ыча ова ева ина ына ского цкого");
    const Folded folded = FoldYo(lowercase);
    const std::string_view word = folded.Word();
    if (word.empty())
        return Gender::Unknown;
    // Female endings come first, then the table, then the male endings, and the first match
    // decides. For "петровича", no female ending matches, and its stem "петрович" with no ending
    // added is in no table, so "овича" gives Male.
    if (EndsWithAny(word, femaleEndings))
        return Gender::Female;
    if (const Gender gender = GenitiveTableGender(word); gender != Gender::Unknown)
        return gender;
    if (EndsWithAny(word, maleEndings))
        return Gender::Male;
    return Gender::Unknown;
}

Gender NameWordGender(std::string_view lowercase)
{
    constexpr Cp1251Words femalePatronymics("овна евна ична инична ишна");
    constexpr Cp1251Words malePatronymics("ич ыч");
    constexpr Cp1251Words femaleSurnames("ова ева ина ына ская цкая");
    constexpr Cp1251Words maleSurnames("ов ев ин ын ский цкий ской цкой");
    const Folded folded = FoldYo(lowercase);
    const std::string_view word = folded.Word();
    if (word.empty())
        return Gender::Unknown;
    // Patronymic endings are tried before the tables, and the tables before surname endings, so
    // "петрович" is male by "ич", and a table name is never judged by a surname ending.
    if (EndsWithAny(word, femalePatronymics))
        return Gender::Female;
    if (EndsWithAny(word, malePatronymics))
        return Gender::Male;
    if (const Gender gender = TableGender(word); gender != Gender::Unknown)
        return gender;
    if (EndsWithAny(word, femaleSurnames))
        return Gender::Female;
    if (EndsWithAny(word, maleSurnames))
        return Gender::Male;
    return Gender::Unknown;
}

bool IsObliqueName(std::string_view lowercase)
{
    constexpr Cp1251Words nominativeSurnames("ской цкой");
    constexpr Cp1251Words obliqueEndings("е у ю ым им ом ем ой ей ою ею ича ыча овны евны ичны");
    const Folded folded = FoldYo(lowercase);
    const std::string_view word = folded.Word();
    // A table name or a "-ской"/"-цкой" surname is taken as nominative even though its ending is
    // also in obliqueEndings: "алексей" ends in "ей".
    if (word.empty() || TableGender(word) != Gender::Unknown || EndsWithAny(word, nominativeSurnames))
        return false;
    // Otherwise the word is oblique when it is the genitive of a table name or ends in an oblique
    // ending with at least one letter before it: "ивану" by "у", "петровым" by "ым".
    return GenitiveTableGender(word) != Gender::Unknown ||
           obliqueEndings.Any([word](std::string_view ending) { return word.size() > ending.size() && word.ends_with(ending); });
}

} // namespace sermora
