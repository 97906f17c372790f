/*
 * Gathers the speaker cues from a book's author words into characters and decides their genders.
 * Mention files each cue under a key of its kind and folded first word, and counts remarks, gender
 * evidence and, for names, each spelling. Settle, called once every Mention is in, turns those
 * counts into genders and then applies the user's settled names. Find resolves a name first
 * through the folded spellings and then through the first-word keys. NameOf and Names report a
 * name by its most frequent spelling.
 */
#include "dialogue/BookCharacters.h"

#include "dialogue/BookText.h"

#include <algorithm>

namespace sermora {

std::string FoldedName(std::string_view name)
{
    // Folding is byte by byte, so the result is exactly as long as the name.
    std::string folded(name.size(), ' ');
    std::transform(name.begin(), name.end(), folded.begin(), [](char c) {
        const char lowercase = Lowercase(c);
        return lowercase == '\xB8' ? '\xE5' : lowercase;
    });
    return folded;
}

namespace {

std::string_view FirstWord(std::string_view name)
{
    return name.substr(0, name.find_first_of(" \xA0"));
}

// What a character is looked up by: its kind, and its name's first word or its noun.
std::string KeyOf(SpeakerCue::Who who, std::string_view name)
{
    // The kind goes in front as one character, '0' plus its enumerator value, so a name and a noun
    // with the same first word stay two characters.
    return static_cast<char>('0' + static_cast<int>(who)) + FoldedName(FirstWord(name));
}

std::size_t Index(Gender gender)
{
    return static_cast<std::size_t>(gender);
}

// The gender that counts of remarks tell, where one has two to one at least.
Gender Majority(std::size_t male, std::size_t female)
{
    // Male 4 and female 2 give Male; 3 and 2 give Unknown; 1 and 0 give Male; 0 and 0 give
    // Unknown.
    if (male > 0 && male >= 2 * female)
        return Gender::Male;
    if (female > 0 && female >= 2 * male)
        return Gender::Female;
    return Gender::Unknown;
}

} // namespace

std::optional<std::uint32_t> BookCast::Mention(const SpeakerCue& cue)
{
    using Who = SpeakerCue::Who;
    if (cue.who != Who::Name && cue.who != Who::Person && cue.who != Who::Narrator)
        return std::nullopt;
    // The new index is Count(), which matches the position the push_back below gives the
    // character, since that push happens exactly when the key was added.
    const auto [found, added] = byKey_.try_emplace(KeyOf(cue.who, cue.name), Count());
    if (added)
        characters_.push_back({cue.who, {}});
    Character& character = characters_[found->second];
    ++character.count;
    ++character.verbs[Index(cue.verb)];
    ++character.words[Index(cue.word)];
    character.guessed += cue.guessed ? 1 : 0;
    if (cue.who == Who::Name) {
        // Forms are matched exactly, so spellings that differ only in case are kept apart here;
        // byForm_ folds them, and try_emplace leaves a folded spelling with the first character
        // that gave it.
        const auto form = std::ranges::find(character.forms, cue.name, &Form::text);
        if (form != character.forms.end()) {
            ++form->count;
        } else if (character.forms.size() < kMostForms) {
            character.forms.push_back({std::string(cue.name), 1});
            byForm_.try_emplace(FoldedName(cue.name), found->second);
        }
    }
    return found->second;
}

void BookCast::Settle(std::span<const SettledName> settled)
{
    constexpr std::size_t kNameWeight = 3;
    for (Character& character : characters_) {
        const Gender word = Majority(character.words[Index(Gender::Male)], character.words[Index(Gender::Female)]);
        // The name or noun's own majority adds kNameWeight of 3: words 1 male and 0 female, with
        // verbs 0 male and 2 female, give 3 against 2, hence Unknown.
        const std::size_t male = character.verbs[Index(Gender::Male)] + (word == Gender::Male ? kNameWeight : 0);
        const std::size_t female = character.verbs[Index(Gender::Female)] + (word == Gender::Female ? kNameWeight : 0);
        character.gender = Majority(male, female);
    }
    for (const SettledName& name : settled) {
        // A settled name overrides the counted gender, even with Unknown.
        if (const std::optional<std::uint32_t> character = Find(name.name)) {
            characters_[*character].gender = name.gender;
            characters_[*character].settled = true;
        }
    }
}

std::optional<std::uint32_t> BookCast::Find(std::string_view name) const
{
    // A match on a folded spelling wins; otherwise only a one-word name is tried as a first word,
    // for names, then nouns, then the narrator.
    if (const auto form = byForm_.find(FoldedName(name)); form != byForm_.end())
        return form->second;
    if (FirstWord(name) != name)
        return std::nullopt;
    for (const SpeakerCue::Who who : {SpeakerCue::Who::Name, SpeakerCue::Who::Person, SpeakerCue::Who::Narrator})
        if (const auto found = byKey_.find(KeyOf(who, name)); found != byKey_.end())
            return found->second;
    return std::nullopt;
}

const std::string& BookCast::FullName(const Character& character)
{
    // The most frequent form; of two as frequent, the longer, then the one found first.
    return std::ranges::max_element(character.forms, [](const Form& a, const Form& b) {
               // Orders by count, then by byte length; max_element keeps the first of equal
               // elements, hence "found first".
               return a.count != b.count ? a.count < b.count : a.text.size() < b.text.size();
           })->text;
}

std::string BookCast::NameOf(std::uint32_t character) const
{
    // A Name character always has a form, since its first Mention stored one while its list was
    // still empty.
    return characters_[character].who == SpeakerCue::Who::Name ? FullName(characters_[character]) : std::string();
}

std::vector<BookCharacter> BookCast::Names() const
{
    std::vector<BookCharacter> names;
    for (const Character& character : characters_)
        if (character.who == SpeakerCue::Who::Name &&
            (character.guessed < character.count || character.words[Index(Gender::Unknown)] < character.count))
            names.push_back({FullName(character), character.gender, character.count});
    std::ranges::sort(names, [](const BookCharacter& a, const BookCharacter& b) {
        // Higher counts first; equal counts by the names' byte order.
        return a.count != b.count ? a.count > b.count : a.name < b.name;
    });
    return names;
}

} // namespace sermora
