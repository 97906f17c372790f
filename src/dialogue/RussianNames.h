#pragma once

#include "dialogue/Gender.h"

#include <string_view>

namespace sermora {

// The gender that a word of a Russian name, lowercase Windows-1251 in the nominative, tells by
// itself: a patronymic ("петрович", "ивановна", "савельич", "никитишна"), a first name or its
// diminutive from a table ("николай", "аркаша", "наташа", "фенечка"; not those of either, such as
// "саша" and "женя"), or a surname by its ending ("базаров", "одинцова", "раевский").
Gender NameWordGender(std::string_view lowercase);

// Whether a lowercase word of a name is in another case than the nominative, as the person spoken
// to or of is: "Пелагее", "Ивановне", "Аркадию", "Базаровым", a first name of the table in the
// genitive ("Ивана", "Кати"); but for the names of the table, whose nominative may end so
// ("Алексей", "Матвей").
bool IsObliqueName(std::string_view lowercase);

// The gender that a word of a name in the genitive tells, as the owner's after a noun does
// ("голос Анны Сергеевны", "голос Базарова"): a patronymic's or a surname's ending, or a first
// name of the table in its genitive form ("Ивана", "Аркадия", "Кати", "Ильи").
Gender GenitiveNameWordGender(std::string_view lowercase);

} // namespace sermora
