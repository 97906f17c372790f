#pragma once

namespace sermora {

// The gender of a speaker as the words of a text show it: by a verb's past ending, a pronoun, a
// name or a noun of a person.
enum class Gender : unsigned char { Unknown, Male, Female };

} // namespace sermora
