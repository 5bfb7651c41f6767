#pragma once
// The statistics screen: a results table with the record's lifetime totals and seven more
// lifetime numbers.
#include "platform/Handle.h"
#include "progression/DataController.h"

class StatController : public DataController {
public:
    eng::Ref<eng::Text> maxKill, maxTime, gamesPlayed, challengesCompleted, biggestCombo, totalCombos,
        totalStars;

    void Settings(eng::SettingsVisitor& s) override;

    virtual void SetExtraData(int maxKill, int maxTime, int gamesPlayed, int challengesCompleted,
                              int biggestCombo, int totalCombos, int totalStars);

    nlohmann::json ExtraFigures() const;
};
