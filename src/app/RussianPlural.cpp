/*
 * Picks a Russian noun form from the last one and two digits of the number's magnitude.
 */
#include "app/RussianPlural.h"

namespace sermora {

QString RussianPlural(qint64 n, const QString& one, const QString& few, const QString& many)
{
    const qint64 units = (n < 0 ? -n : n) % 10, tens = (n < 0 ? -n : n) % 100;
    // 112: tens is 12, so `many`, although units is 2.
    if (tens >= 11 && tens <= 14)
        return many;
    if (units == 1)
        return one;
    if (units >= 2 && units <= 4)
        return few;
    return many;
}

} // namespace sermora
