#pragma once

#include <QString>

namespace sermora {

// The form of a Russian word that goes with the number n: `one` for 1, 21, 101 ("глава"), `few`
// for 2–4, 22–24 ("главы"), `many` for 0, 5–20, 25–30 ("глав").
QString RussianPlural(qint64 n, const QString& one, const QString& few, const QString& many);

} // namespace sermora
