#pragma once
// What the counting trackers share: remember a number at the start, complete once it has grown
// by the amount, and when the run stops them short report the growth (cumulative) or nothing.
#include <functional>

#include "platform/Routine.h"

class ChallengeController;

namespace challenge {

/// What a counting tracker looks at; `value` is read first at every look.
struct CountWatch {
    std::function<int()> value;
    std::function<bool()> over;
    std::function<bool()> paused;
};

/// Looks once now and then once a frame; reports to `board` for `challengeIndex`.
eng::Routine Count(ChallengeController* board, int challengeIndex, int amount, bool cumulative,
                   CountWatch watch);

}  // namespace challenge
