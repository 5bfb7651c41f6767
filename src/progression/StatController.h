#pragma once
// The lifetime statistics screen: a results table with seven more numbers. Only what the game
// controller calls is declared so far.
#include "progression/DataController.h"

class StatController : public DataController {
public:
    virtual void SetExtraData(int maxKill, int maxTime, int gamesPlayed, int challengesCompleted,
                              int biggestCombo, int totalCombos, int totalStars) = 0;
};
