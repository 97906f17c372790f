#include "dialogue/BookRemarks.h"

#include "dialogue/BookText.h"
#include "dialogue/BookWords.h"

#include <array>

namespace sermora {

namespace {

// The endings of the past tense; no two end alike.
constexpr Cp1251Words kPastEndings("лась лось лись лся ла ло ли л");

// Words with those endings that are no verbs.
constexpr Cp1251Words kNotVerbs(
    "мал мала мало стол пол сила масло ли или если неужели около мол "
    "дело тело село число весло зло стекло крыло шило мыло сало кило "
    "пепел угол узел осел посол котел котёл орел орёл козел козёл ангел дятел щегол глагол подол футбол "
    "стул гул аул мул зал бал вал вокзал канал журнал генерал адмирал капитал сигнал финал идеал "
    "материал подвал скандал металл кристалл балл тыл пыл ил вол "
    "мил мила мило бела бело цела цело смела смело тепло светло весела весело кругло "
    "пила игла мгла скала стрела могила пчела метла смола скула "
    "земли рубли угли корабли короли журавли мысли сабли "
    "павел михаил кирилл гаврила данила людмила");

// What may come before the verb of a remark: pronouns and small particles ("— и он ушёл").
constexpr Cp1251Words kRemarkLeads("он она оно они я ты мы вы и а но не тут вдруг тотчас сам сама");

// Adverbs of how a thing is said, which may open a remark before its verb ("— тихо сказала она").
// Only these: an adverb such as "давно" before a past form is as often the speaker's own words
// ("— поймите меня, — давно прошло").
constexpr Cp1251Words kMannerAdverbs(
    "тихо громко негромко быстро медленно резко мягко спокойно холодно сухо строго серьезно серьёзно "
    "ласково нежно грустно печально радостно весело устало лениво робко твердо твёрдо мрачно "
    "насмешливо равнодушно сердито горячо коротко уныло вяло глухо хрипло задумчиво удивленно удивлённо "
    "испуганно смущенно смущённо недовольно обиженно решительно нерешительно торопливо поспешно "
    "нехотя неохотно снова опять наконец едва шепотом шёпотом вполголоса");

constexpr std::size_t kLongestWord = 40;
constexpr std::size_t kMostLeads = 3;

char Lowercase(char c)
{
    const auto b = static_cast<unsigned char>(c);
    if (b == 0xA8)
        return '\xB8';
    return IsIn(UppercaseLetters, c) ? static_cast<char>(b + 0x20) : c;
}

bool IsPastTenseForm(std::string_view word)
{
    // Every ending holds the letter л within the last four bytes.
    if (word.substr(word.size() < 4 ? 0 : word.size() - 4).find('\xEB') == std::string_view::npos)
        return false;
    return kPastEndings.Any([word](std::string_view ending) {
               return word.size() > ending.size() && word.ends_with(ending);
           }) && !kNotVerbs.Contains(word);
}

} // namespace

bool RemarkFollows(std::string_view line, std::size_t at)
{
    std::array<char, kLongestWord> buffer{};
    for (std::size_t leads = 0; leads <= kMostLeads; ++leads) {
        while (at < line.size() && IsIn(BookBlanks, line[at]))
            ++at;
        const bool capital = at < line.size() && IsIn(UppercaseLetters, line[at]);
        std::size_t size = 0;
        for (; at < line.size() && (IsLetter(line[at]) || line[at] == '-'); ++at) {
            if (size == buffer.size())
                return false;
            buffer[size++] = Lowercase(line[at]);
        }
        const std::string_view word(buffer.data(), size);
        if (word.empty())
            return false;
        if (IsPastTenseForm(word))
            return true;
        if (!capital && !kRemarkLeads.Contains(word) && !kMannerAdverbs.Contains(word))
            return false;
        // Only blanks may stand between the words of a remark's opening.
        if (at >= line.size() || !IsIn(BookBlanks, line[at]))
            return false;
    }
    return false;
}

} // namespace sermora
