#pragma once
// The results table shown after a run. Only what the game controller calls is declared so far.
#include <cstdint>
#include <vector>

#include "platform/Component.h"

class DataController : public eng::Component {
public:
    /// Fills the table. Both arrays have 11 entries, by enemy type ID; `recordValue` is -1 (leave the
    /// record marks) or 1 (new time record) + 2 (new kill record).
    virtual void SetData(int timeSurvivedValue, int totalKillsValue,
                         const std::vector<std::int32_t>& enemiesKilledValue,
                         const std::vector<float>& damageTakenValue, int recordValue) = 0;
};
