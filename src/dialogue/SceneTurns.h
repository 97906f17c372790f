#pragma once

#include "dialogue/Gender.h"

#include <cstdint>
#include <span>
#include <vector>

namespace sermora {

// Who speaks a turn of a scene, as far as the text tells: a speaker of the book (a number of the
// caller's), someone of whom only the gender is known ("— сказал он"), or nobody known yet.
struct TurnSpeaker {
    static constexpr std::uint32_t kNobody = UINT32_MAX;
    static constexpr std::uint32_t kUnresolved = UINT32_MAX - 1;

    std::uint32_t who = kNobody;
    Gender gender = Gender::Unknown;

    friend bool operator==(const TurnSpeaker&, const TurnSpeaker&) = default;
};

// Gives the turns of a scene, its paragraphs of speech in order, their speakers as two people
// taking turns do (Fill):
// - an unresolved speaker is the one of the last two speakers who has its gender, the one whose
//   turn it is first; otherwise someone new, numbered from `firstUnnamed` on;
// - a turn of nobody known goes to the one whose turn it is: the speaker before the last one, as
//   reading the scene forwards and backwards both tell it. Where the two tell different genders,
//   or neither tells anything (a scene's first turns, one speaker alone), it stays nobody's; where
//   they tell two people of one gender, it gets that gender only.
// A third speaker entering takes the place of the one who spoke before the last.
// Its buffers are kept from scene to scene: a book has thousands.
class SceneTurns {
public:
    void Fill(std::span<TurnSpeaker> turns, std::uint32_t firstUnnamed);

private:
    std::vector<bool> given_;
    std::vector<TurnSpeaker> forwards_;
    std::vector<TurnSpeaker> backwards_;
};

} // namespace sermora
