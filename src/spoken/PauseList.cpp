/*
 * Reads a comma-separated list of name=seconds items into a Pauses value, starting from the pauses
 * passed in and overwriting only the named ones. Milliseconds turns each seconds text into whole
 * milliseconds. ParsePauseList finds each name in kNamedPauses and sets that field through its
 * member pointer. It throws PauseListError on an empty list, an unknown name, a missing "=", a
 * repeated name or bad seconds.
 */
#include "spoken/PauseList.h"

#include <algorithm>
#include <array>
#include <string>

namespace sermora {

namespace {

// Seconds as "1", "1.2", "0.250": milliseconds, or -1 for anything else.
int Milliseconds(std::string_view seconds)
{
    const std::size_t point = seconds.find('.');
    const std::string_view whole = seconds.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? "" : seconds.substr(point + 1);
    // The whole part takes one or two digits and the fraction at most three, and a point needs a
    // digit after it, so "1." and ".5" both fail.
    const bool digits = !whole.empty() && whole.size() <= 2 && fraction.size() <= 3
                        && (point == std::string_view::npos || !fraction.empty())
                        && whole.find_first_not_of("0123456789") == std::string_view::npos
                        && fraction.find_first_not_of("0123456789") == std::string_view::npos;
    if (!digits)
        return -1;
    int milliseconds = std::stoi(std::string(whole)) * 1000;
    // Fraction digits weigh 100, 10 and 1: "1.25" gives 1000 + 200 + 50 = 1250.
    int scale = 100;
    for (const char digit : fraction) {
        milliseconds += (digit - '0') * scale;
        scale /= 10;
    }
    // "10.5" gives 10500, over 10 * 1000, so it is refused.
    return milliseconds <= kMaxPauseSeconds * 1000 ? milliseconds : -1;
}

} // namespace

Pauses ParsePauseList(std::string_view list, Pauses pauses)
{
    constexpr const auto& names = kNamedPauses;
    // One flag per named pause, so that a name given twice is caught.
    std::array<bool, names.size()> given{};
    if (list.empty())
        throw PauseListError("no pause given (use heading, paragraph, scene or chapter=SECONDS)");
    while (true) {
        // min turns a missing comma into the list's length, so the last item runs to the end.
        const std::size_t comma = std::min(list.find(','), list.size());
        const std::string_view item = list.substr(0, comma);
        const std::size_t equals = item.find('=');
        const std::string_view name = item.substr(0, equals);
        std::size_t n = 0;
        while (n < names.size() && names[n].name != name)
            ++n;
        if (n == names.size() || equals == std::string_view::npos)
            throw PauseListError("invalid pause '" + std::string(item) + "' (use heading, paragraph, scene or chapter=SECONDS)");
        if (given[n])
            throw PauseListError("the pause '" + std::string(name) + "' is given twice");
        given[n] = true;
        const int milliseconds = Milliseconds(item.substr(equals + 1));
        if (milliseconds < 0)
            throw PauseListError("invalid seconds in '" + std::string(item) + "' (use 0 to "
                                 + std::to_string(kMaxPauseSeconds) + ", such as 1.2)");
        pauses.*names[n].pause = milliseconds;
        if (comma == list.size())
            return pauses;
        // After a trailing comma the list is left empty, and the empty item then fails the name
        // lookup.
        list.remove_prefix(comma + 1);
    }
}

} // namespace sermora
