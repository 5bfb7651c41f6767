#pragma once
// One active challenge, as the save record keeps it. What a number, goal and progress mean is the
// challenge catalogue's business; this is only the stored shape (member order is the file's).
#include <cstdint>
#include <string>

struct Challenge {
    std::int32_t challengeDifficulty = 0;  // 0 easy, 1 medium, 2 hard
    std::int32_t challengeNumber = 0;      // within its difficulty's catalogue; -1: empty slot
    std::int32_t challengeData = 0;        // progress so far
    std::int32_t goalData = 0;
    std::string challengeText;
    bool isOneRun = false;     // progress is reset at the end of each run
    bool isCompleted = false;  // waits to be replaced at the end of the run

    /// The empty slot of difficulty `diff`, which the challenge board fills when the game starts.
    static Challenge InitialChallenge(int diff) {
        Challenge c;
        c.challengeDifficulty = diff;
        c.challengeNumber = -1;
        return c;
    }

    bool operator==(const Challenge&) const = default;
};
