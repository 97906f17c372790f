/*
 * Builds the settled genders from the three name lists and extends those lists with characters
 * found in the book. SettledNames flattens `male`, `unsorted` and `female` into one vector in that
 * order. AddSpeakerNames takes that copy before it changes any list, reads the book's cast with
 * it, and then appends each cast name that no listed name finds.
 */
#include "dialogue/SpeakerNameLists.h"

#include "dialogue/BookSpeakers.h"

#include <set>
#include <string>

namespace sermora {

std::vector<SettledName> SettledNames(const TStringList& male, const TStringList& unsorted, const TStringList& female)
{
    std::vector<SettledName> settled;
    for (const auto& [list, gender] : {std::pair{&male, Gender::Male}, std::pair{&unsorted, Gender::Unknown},
                                       std::pair{&female, Gender::Female}})
        for (TStringList::Index i = 0; i < list->Count(); ++i)
            settled.push_back({list->Get(i), gender});
    return settled;
}

void AddSpeakerNames(const TStringList& lines, std::span<const LineKind> kinds, TStringList& male,
                     TStringList& unsorted, TStringList& female)
{
    const std::vector<SettledName> settled = SettledNames(male, unsorted, female);
    const BookSpeakers speakers(lines, kinds, settled);
    const BookCast& cast = speakers.Cast();
    // The characters the lists stand for, by their names.
    std::set<std::string> placed;
    // A listed name may be another form of a character's name, so the character's own name from
    // NameOf is recorded and compared below.
    for (const SettledName& name : settled)
        if (const std::optional<std::uint32_t> character = cast.Find(name.name))
            placed.insert(cast.NameOf(*character));
    for (const BookCharacter& character : cast.Names()) {
        if (placed.contains(character.name))
            continue;
        // A character whose gender is Unknown falls to `unsorted`.
        TStringList& list = character.gender == Gender::Male     ? male
                            : character.gender == Gender::Female ? female
                                                                 : unsorted;
        list.Add(character.name);
    }
}

} // namespace sermora
