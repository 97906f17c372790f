#pragma once

#include "dialogue/Gender.h"

#include <optional>
#include <string_view>

namespace sermora {

// The subjects a verb form agrees with, as a set: the speaker (я), the speakers (мы), one other
// (он, она, оно, a name) and several others (они, все).
enum Persons : unsigned char {
    kSpeaker = 1,
    kSpeakers = 2,
    kOneOther = 4,
    kOthers = 8,
};

enum class Tense { Past, Present };

// A finite verb form, as its ending tells it: the tense and the subjects it agrees with. A past
// form of the neuter singular ("было", "прошло") is told apart: it is the verb of impersonal
// sentences, which the speaker's own words are full of, and of no named speaker. A past form of
// the singular tells the subject's gender: "сказал", "произнёс", "засмеялся"; "сказала".
struct FiniteVerb {
    Tense tense;
    unsigned persons;
    bool neuter = false;
    Gender gender = Gender::Unknown;
};

// The finite verb form a lowercase Windows-1251 word may be, from its ending, with the words that
// end so but are no verbs left out:
// - the past tense: -л, -ла, -ло, -ли and their reflexive -лся, -лась, -лось, -лись ("сказал",
//   "усмехнулась"), and the past forms of the roots that drop the -л ("произнёс", "мог", "лёг");
// - the present (or simple future) tense of the first and third person: -ю, -у and -юсь, -усь
//   ("говорю"), -ет, -ёт, -ит and -ется, -ётся, -ится ("спрашивает"), -ем, -ём, -им ("скажем"),
//   -ут, -ют, -ат, -ят and -утся, -ются, -атся, -ятся ("говорят").
// The second person (-ешь, -ишь, -ете, -ите) is never a remark's: "— Вы слышите?".
std::optional<FiniteVerb> FiniteVerbForm(std::string_view word);

// Whether a lowercase word is an infinitive ("сказать", "спросить") or a gerund ("подумав",
// "сказавши", "улыбаясь", "говоря"; not those in -ая, which adjectives end with): a verb that may
// introduce quoted words after a colon, as a finite form does.
bool IsInfinitiveOrGerund(std::string_view word);

// Whether a lowercase word is a form of "быть", which introduces no words but a passive ("было
// написано:").
bool IsFormOfBe(std::string_view word);

} // namespace sermora
