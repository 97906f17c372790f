#pragma once

#include "dialogue/BookSpeakerCues.h"
#include "dialogue/Gender.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sermora {

// A name whose gender the user settled (Windows-1251), Gender::Unknown for one left unsorted.
struct SettledName {
    std::string name;
    Gender gender;

    friend bool operator==(const SettledName&, const SettledName&) = default;
};

// A name's letters in lowercase, with е for ё: how names given and found are compared.
std::string FoldedName(std::string_view name);

// A character of a book as the name lists show it: the form of its name that the author's words
// give most often, its gender, and how often they name it as the one who speaks.
struct BookCharacter {
    std::string name;
    Gender gender;
    std::size_t count;

    friend bool operator==(const BookCharacter&, const BookCharacter&) = default;
};

// The speakers that the author's words of a book name (SpeakerCue), gathered into characters:
// all the names with one first word ("Павел Петрович", "Павел"), a noun of a person ("генерал")
// and the narrator ("я") are a character each. A character's gender is the one the user settled,
// else the one the verbs of its remarks and its name or noun tell, where they agree by two to one
// at least (a name or noun counts three); else none.
class BookCast {
public:
    // The character a cue names, counted as one more remark of it; nothing for a cue of no
    // character (a pronoun, nobody, several).
    std::optional<std::uint32_t> Mention(const SpeakerCue& cue);

    // Decides the genders, once every remark is in: those of the characters that a settled name
    // stands for (Find) are the user's.
    void Settle(std::span<const SettledName> settled);

    std::uint32_t Count() const { return static_cast<std::uint32_t>(characters_.size()); }
    Gender GenderOf(std::uint32_t character) const { return characters_[character].gender; }
    bool IsSettled(std::uint32_t character) const { return characters_[character].settled; }

    // The character a name given by the user stands for: one whose name has this form, or this
    // first word, whatever the case of its letters and е for ё.
    std::optional<std::uint32_t> Find(std::string_view name) const;

    // The most frequent form of the character's name; empty for a character without a name.
    std::string NameOf(std::uint32_t character) const;

    // The characters with names, the ones named most often first, then in the order of their
    // names; but for the words that only opening a sentence made names and that tell no gender by
    // themselves ("Тарантас покатил").
    std::vector<BookCharacter> Names() const;

private:
    struct Form {
        std::string text;
        std::size_t count;
    };

    struct Character {
        SpeakerCue::Who who;
        std::vector<Form> forms;
        std::size_t count = 0;
        std::size_t verbs[3] = {}; // remarks whose verb tells each Gender
        std::size_t words[3] = {}; // remarks whose name or noun tells each Gender
        std::size_t guessed = 0;   // remarks that take a capitalised word opening a sentence for it
        Gender gender = Gender::Unknown;
        bool settled = false;
    };

    static const std::string& FullName(const Character& character);

    // The forms of a name kept for each character, however many a hostile text gives.
    static constexpr std::size_t kMostForms = 64;

    std::vector<Character> characters_;
    std::unordered_map<std::string, std::uint32_t> byKey_;
    std::unordered_map<std::string, std::uint32_t> byForm_; // by the forms of names, folded
};

} // namespace sermora
