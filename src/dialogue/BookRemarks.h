#pragma once

#include "dialogue/BookText.h"
#include "dialogue/BookVerbForms.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace sermora {

// An author remark: where its finite verb and the verb's subject stand in the line, and the
// verb's form.
struct Remark {
    std::size_t verb;
    std::size_t verbSize;
    // npos when the remark names no subject: "— Засмеялся и ушёл."
    std::size_t subject;
    std::size_t subjectSize;
    FiniteVerb form;
};

// The author remarks that a stretch of speech switched to the author voice at, each with the
// position of its switch, for a reader that wants more of them than where they are.
struct FoundRemark {
    std::size_t at;
    Remark remark;
};
using RemarkLog = std::vector<FoundRemark>;

// Whether the words from `at` on, up to the end of their sentence, a colon or the next dash, are
// an author remark, told by its shape: a finite verb (FiniteVerbForm) with its subject
// (SubjectOf) right beside it.
// - The verb may come first, its subject after it, maybe behind a few words but no comma: "сказал
//   он", "воскликнул с жаром Павел Петрович", "говорю я", "бормочет Пелагея Ивановна", unless
//   the subject has a verb of its own after it: "— правду я скажу". A past form that comes first,
//   maybe after "и", "а", "но", "не", "вдруг", "тут" or "тотчас", needs no subject: "— Засмеялся
//   и ушёл", "— и пожала ему руку", but for the neuter of impersonal sentences: "— поймите меня,
//   — давно прошло".
// - Any words may come before the verb, commas included: an adverb, a gerund or a participle
//   phrase set off by commas, a prepositional phrase: "отчетливо проговорил Аркадий", "улыбаясь,
//   сказала Кити", "как бы угадав мою мысль, шепнул фельдшер", "со вздохом сказал князь".
// - The subject may come right before the verb, or before it and one more word, after at most two
//   words and no comma: "и он ушёл", "Мария Петровна вздохнула", "он не поверил". Before a
//   present form only when the words open a sentence with a capital and the verb is of the third
//   person: "— Поди сюда! — Она встаёт", but "— а они говорят, что…" and "— Я люблю детей" are
//   the speaker's.
// A capital tells a name, but at the start of a sentence (`newSentence`: the punctuation before
// the dash ends one), where it tells nothing.
// Words that end with "?" are speech: "— Уйдите! — Он слышал?". Only the first words are looked
// at, so that the cost of a dash stays bounded.
std::optional<Remark> FindRemark(std::string_view line, std::size_t at, bool newSentence);

// Whether the words from `at` on end with a colon and a dash, as the author's words that
// introduce more speech do: "— Хорош у тебя лазарет! — Потом, подошед к ней: — Скажи мне…".
bool IntroducesSpeech(std::string_view line, std::size_t at);

// The last words before a colon, back to the start of their sentence, a closing quotation mark
// or bracket or a dash, at most a few hundred bytes back: those that may introduce someone's
// words after the colon.
struct IntroductionWords {
    std::array<LineWord, 12> last; // a ring: word i of the words read is last[i % 12]
    std::size_t count = 0;         // of the words read
    std::size_t start = 0;         // where the words begin in the line
    bool opensSentence = false;    // whether a sentence opens there

    std::size_t First() const { return count > last.size() ? count - last.size() : 0; }
    const LineWord& At(std::size_t i) const { return last[i % last.size()]; }
};

IntroductionWords WordsBeforeColon(std::string_view line, std::size_t colon);

// Whether a verb (a finite form but of "быть", an infinitive or a gerund) stands among the words
// before the colon at `colon`, back to the start of their sentence, a closing quotation mark or
// bracket or a dash, so that the colon introduces someone's words: "сказал ему с веселым видом:",
// "как бы желая сказать ему:", "говоря ей:", but not "было написано:" or "«absolument» в смысле:".
bool VerbBeforeColon(std::string_view line, std::size_t colon);

// Whether the author's words follow a switch dash inside speech (FindRemark, IntroducesSpeech);
// otherwise the dash is the speaker's own punctuation. `newSentence`: whether the punctuation
// before the dash ends a sentence.
inline bool AuthorWordsFollow(std::string_view line, std::size_t afterDash, bool newSentence)
{
    return FindRemark(line, afterDash, newSentence) || IntroducesSpeech(line, afterDash);
}

} // namespace sermora
