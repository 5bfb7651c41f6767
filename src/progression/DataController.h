#pragma once
// A results table: a run's time, kills, and the enemy types ranked by kills and by the life they
// took, each with the type's picture, plus the new-record marks (the game-over screen's table).
// The statistics screen is one too, with lifetime figures (StatController).
#include <algorithm>
#include <array>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/Asset.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/render/Sprite.h"

namespace eng {
class Object;
class Text;
class UiImage;
}  // namespace eng

class DataController : public eng::Component {
public:
    static constexpr int kEnemyTypes = 11;

    // ---- settings ----
    eng::Ref<eng::Text> timeSurvived;
    eng::Ref<eng::Text> totalKills;
    std::vector<eng::Ref<eng::Text>> enemiesKilled;  // rank order, most first
    std::vector<eng::Ref<eng::Text>> damageTaken;
    std::vector<eng::Ref<eng::UiImage>> enemiesKilledImage;
    std::vector<eng::Ref<eng::UiImage>> damageTakenImage;
    std::vector<eng::Asset<eng::Sprite>> enemyImages;  // by enemy type ID
    eng::Ref<eng::Object> timeRecord;
    eng::Ref<eng::Object> killRecord;

    // ---- state ----
    eng::Vec3 defaultPos;

    void Settings(eng::SettingsVisitor& s) override;
    void Awake() override;

    /// Both arrays by enemy type ID (11 entries; a shorter one reads as zeros). `recordValue`: -1
    /// leaves the record marks, else 1 a new time record + 2 a new kill record.
    virtual void SetData(int timeSurvivedValue, int totalKillsValue,
                         const std::vector<std::int32_t>& enemiesKilledValue,
                         const std::vector<float>& damageTakenValue, int recordValue);

    /// "mm:ss" below an hour, "h:mm:ss" from one on.
    static std::string ToTime(int timeInt);
    /// For each rank position, the enemy type whose value is there: most first, the higher type
    /// ID first among equals.
    template <class T>
    static std::array<int, kEnemyTypes> Rank(const std::array<T, kEnemyTypes>& values);
    /// Each value's share of the sum as a whole percent (halves to even), "0%" when the sum is 0.
    static std::string Share(float value, float sum);

    /// What the table shows, for the driver's dump.
    nlohmann::json Figures() const;

protected:
    std::array<int, kEnemyTypes> killTypes_{};    // the type shown at each kill rank
    std::array<int, kEnemyTypes> damageTypes_{};  // and at each damage rank
};

template <class T>
std::array<int, DataController::kEnemyTypes> DataController::Rank(const std::array<T, kEnemyTypes>& values) {
    std::array<T, kEnemyTypes> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    std::array<bool, kEnemyTypes> taken{};
    std::array<int, kEnemyTypes> out{};
    for (int i = 0; i < kEnemyTypes; ++i)
        for (int j = 0; j < kEnemyTypes; ++j)
            if (!taken[j] && values[j] == sorted[i]) {
                taken[j] = true;
                out[kEnemyTypes - 1 - i] = j;
                break;
            }
    return out;
}
