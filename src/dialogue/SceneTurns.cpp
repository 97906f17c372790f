#include "dialogue/SceneTurns.h"

#include <optional>
#include <vector>

namespace sermora {

namespace {

bool IsKnown(const TurnSpeaker& speaker)
{
    return speaker.who != TurnSpeaker::kNobody;
}

// The last two speakers of a scene read in one direction: `last` and the one before, who differs.
// A turn of nobody known holds a place too: after one, the speaker before it is next again.
class TurnTaking {
public:
    explicit TurnTaking(std::uint32_t& nextUnnamed) : nextUnnamed_(nextUnnamed) {}

    // The speaker of a turn whose speaker is known, resolved.
    TurnSpeaker Resolve(const TurnSpeaker& given)
    {
        if (given.who != TurnSpeaker::kUnresolved)
            return given;
        if (given.gender != Gender::Unknown) {
            if (IsKnown(before_) && before_.gender == given.gender)
                return before_;
            if (IsKnown(before_) && IsKnown(last_) && last_.gender == given.gender)
                return last_;
        }
        return {nextUnnamed_++, given.gender};
    }

    // The speaker whose turn it is.
    const TurnSpeaker& Next() const { return before_; }

    void Spoke(const TurnSpeaker& speaker)
    {
        if (started_ && IsKnown(speaker) && speaker.who == last_.who)
            return;
        before_ = last_;
        last_ = speaker;
        started_ = true;
    }

private:
    std::uint32_t& nextUnnamed_;
    bool started_ = false;
    TurnSpeaker last_;
    TurnSpeaker before_;
};

// The speakers that turn taking tells for the turns of nobody known, reading `order` of the turns,
// into `predicted`.
template <typename Order>
void Predict(std::span<TurnSpeaker> turns, const std::vector<bool>& given, Order order, std::uint32_t& nextUnnamed,
             std::vector<TurnSpeaker>& predicted)
{
    predicted.assign(turns.size(), TurnSpeaker{});
    TurnTaking taking(nextUnnamed);
    for (std::size_t n = 0; n < turns.size(); ++n) {
        const std::size_t i = order(n);
        if (given[i]) {
            turns[i] = taking.Resolve(turns[i]);
            taking.Spoke(turns[i]);
        } else {
            predicted[i] = taking.Next();
            taking.Spoke(predicted[i]);
        }
    }
}

} // namespace

void SceneTurns::Fill(std::span<TurnSpeaker> turns, std::uint32_t firstUnnamed)
{
    given_.assign(turns.size(), false);
    for (std::size_t i = 0; i < turns.size(); ++i)
        given_[i] = IsKnown(turns[i]);
    std::uint32_t nextUnnamed = firstUnnamed;
    Predict(turns, given_, [](std::size_t n) { return n; }, nextUnnamed, forwards_);
    // The given turns are resolved now: read backwards, they stay as they are.
    Predict(turns, given_, [size = turns.size()](std::size_t n) { return size - 1 - n; }, nextUnnamed, backwards_);
    for (std::size_t i = 0; i < turns.size(); ++i) {
        if (given_[i])
            continue;
        const TurnSpeaker& forward = forwards_[i];
        const TurnSpeaker& backward = backwards_[i];
        if (!IsKnown(forward) || !IsKnown(backward))
            turns[i] = IsKnown(forward) ? forward : backward;
        else if (forward.who == backward.who)
            turns[i] = forward;
        else if (forward.gender == backward.gender && forward.gender != Gender::Unknown)
            turns[i] = {nextUnnamed++, forward.gender};
    }
}

} // namespace sermora
