#pragma once

#include <QString>
#include <QtGlobal>

namespace sermora {

// The form of a Russian noun after the number `n`: `one` after 1, 21, 101 ("глава"), `few` after
// 2–4, 22–24 ("главы", "раза"), `many` after 0, 5–20, 25 … and 11–14 ("глав", "раз").
QString RussianPlural(qint64 n, const QString& one, const QString& few, const QString& many);

} // namespace sermora
