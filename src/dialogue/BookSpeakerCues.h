#pragma once

#include "dialogue/BookRemarks.h"
#include "dialogue/Gender.h"

#include <cstddef>
#include <string_view>

namespace sermora {

// Who the author's words say speaks a stretch of speech, and the gender they give the speaker.
struct SpeakerCue {
    enum class Who : unsigned char {
        None,     // the words name no speaker
        Unnamed,  // a verb without a subject ("— Засмеялся и ушёл"), "кто-то", "никто"
        Narrator, // "я"
        Pronoun,  // "он", "она", "оно"
        Person,   // a noun of a person: "фельдшер", "старуха"
        Name,     // a name in the nominative: "Аркадий", "Павел Петрович"
        Several,  // "они", "все", "мужики", a verb of the plural
    };

    Who who = Who::None;
    Gender verb = Gender::Unknown; // what the verb's past ending tells
    Gender word = Gender::Unknown; // what the pronoun, the noun or the name tells
    // Person: the noun; Name: the name's words, as written. Part of the line read.
    std::string_view name;
    // A name only taken for one because it opens a sentence with a capital letter.
    bool guessed = false;
    // Whether the verb agrees with the speaker: not with "голос" of "раздался голос Анны".
    bool ownVerb = true;
};

// The speaker of the author remark whose words begin at `at` (FindRemark), which follows speech:
// the remark's subject, unless that is a name in another case than the nominative ("сказал
// Пелагее Ивановне фельдшер": the person spoken to), when the subject is looked for after it.
// A name's words end before the first one that is no patronymic, surname or first name in the
// nominative: "сказал Аркадий Базарову". A name after a preposition is no subject ("сорвалось у
// Анны Сергеевны"); a voice's owner in the genitive is the speaker, of the gender the name tells,
// whatever the verb's ("раздался голос Анны Сергеевны").
SpeakerCue RemarkSpeaker(std::string_view line, std::size_t at, bool newSentence);

// The same for the remark that FindRemark found there already.
SpeakerCue RemarkSpeaker(std::string_view line, std::size_t at, bool newSentence, const Remark& remark);

// The speaker of the sentence that ends with the colon at `colon` and introduces speech after it:
// the subject of its last finite verb but "быть", before it or else after it: "Марья
// Константиновна вздохнула и сказала:", "Тут подошел Аркадий и спросил:".
SpeakerCue IntroductionSpeaker(std::string_view line, std::size_t colon);

} // namespace sermora
