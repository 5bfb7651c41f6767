/*
 * Fills a results table from raw figures. SetData copies the two arrays into fixed ones, ranks
 * them with Rank and keeps the orders in killTypes_ and damageTypes_. From then on a table row is
 * a rank, and the type ID stored for that rank leads to the picture and the value. Figures reads
 * the same orders back together with the texts on show. Awake has to run before SetData, which
 * moves the table to the position stored there.
 */
#include "progression/DataController.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

namespace {
const bool kRegistered = eng::RegisterComponent<DataController>("DataController");

std::string TwoDigits(int v) {
    return (v < 10 ? "0" : "") + std::to_string(v);
}
}  // namespace

void DataController::Settings(eng::SettingsVisitor& s) {
    s("timeSurvived", timeSurvived);
    s("totalKills", totalKills);
    s("enemiesKilled", enemiesKilled);
    s("damageTaken", damageTaken);
    s("enemiesKilledImage", enemiesKilledImage);
    s("damageTakenImage", damageTakenImage);
    s("enemyImages", enemyImages);
    s("timeRecord", timeRecord);
    s("killRecord", killRecord);
}

void DataController::Awake() {
    if (auto* rt = GetComponent<eng::RectTransform>()) rt->SyncChain();  // where the layout puts it
    // Read after SyncChain, so that SetData returns the table to its laid-out place.
    defaultPos = transform().localPosition();
    // Type 10 first and type 0 last is the order Rank gives for equal values, so Figures reports
    // the same ranking before the first SetData as after one with only zeros.
    for (int i = 0; i < kEnemyTypes; ++i) killTypes_[i] = damageTypes_[i] = kEnemyTypes - 1 - i;
}

// Negative times count as 0. 3725 gives "1:", the 125 s left in the hour give "02:" and the rest
// "05", so "1:02:05"; 65 gives "01:05".
std::string DataController::ToTime(int t) {
    if (t < 0) t = 0;
    std::string out;
    if (t >= 3600) out = std::to_string(t / 3600) + ":";
    const int inHour = t % 3600;
    out += (inHour < 600 ? "0" : "") + std::to_string(inHour / 60) + ":";
    return out + TwoDigits(t % 60);
}

std::string DataController::Share(float value, float sum) {
    // Put as a negation so that a NaN sum ends here too, along with zero and negative ones.
    if (!(sum > 0)) return "0%";
    // Each share is rounded alone, so a column need not add up to 100: three equal values show 33%
    // each.
    return std::to_string(static_cast<long>(std::nearbyint(value / sum * 100))) + "%";
}

void DataController::SetData(int timeSurvivedValue, int totalKillsValue,
                             const std::vector<std::int32_t>& enemiesKilledValue,
                             const std::vector<float>& damageTakenValue, int recordValue) {
    transform().SetLocalPosition(defaultPos);
    if (timeSurvived) timeSurvived->text = ToTime(timeSurvivedValue);
    if (totalKills) totalKills->text = std::to_string(totalKillsValue);

    std::array<std::int32_t, kEnemyTypes> kills{};
    std::array<float, kEnemyTypes> damage{};
    float sum = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(kEnemyTypes); ++i) {
        if (i < enemiesKilledValue.size()) kills[i] = enemiesKilledValue[i];
        // A NaN or infinite entry stays 0. One NaN would spoil the sum for all types, and Rank,
        // which matches by ==, could never place it.
        if (i < damageTakenValue.size() && std::isfinite(damageTakenValue[i]))
            damage[i] = damageTakenValue[i];
        sum += damage[i];
    }
    killTypes_ = Rank(kills);
    damageTypes_ = Rank(damage);
    auto picture = [this](const eng::Ref<eng::UiImage>& image, int type) {
        if (image && type < static_cast<int>(enemyImages.size()))
            image->sprite = enemyImages[static_cast<std::size_t>(type)];
    };
    for (std::size_t p = 0; p < static_cast<std::size_t>(kEnemyTypes); ++p) {
        // If type 4 has the most kills, kt is 4 at p = 0 and kills[4] goes into the first row.
        const auto kt = static_cast<std::size_t>(killTypes_[p]),
                   dt = static_cast<std::size_t>(damageTypes_[p]);
        if (p < enemiesKilledImage.size()) picture(enemiesKilledImage[p], killTypes_[p]);
        if (p < damageTakenImage.size()) picture(damageTakenImage[p], damageTypes_[p]);
        if (p < enemiesKilled.size() && enemiesKilled[p]) enemiesKilled[p]->text = std::to_string(kills[kt]);
        if (p < damageTaken.size() && damageTaken[p]) damageTaken[p]->text = Share(damage[dt], sum);
    }
    // Works as two bits: 0 hides both marks, 1 shows the time mark, 2 the kill mark, 3 both.
    if (recordValue >= 0) {
        if (timeRecord) timeRecord->SetActive(recordValue % 2 == 1);
        if (killRecord) killRecord->SetActive(recordValue > 1);
    }
}

nlohmann::json DataController::Figures() const {
    auto text = [](const eng::Ref<eng::Text>& t) { return t ? nlohmann::json(t->text) : nlohmann::json(); };
    nlohmann::json kills = nlohmann::json::array(), damage = nlohmann::json::array();
    for (std::size_t p = 0; p < static_cast<std::size_t>(kEnemyTypes); ++p) {
        kills.push_back({{"type", killTypes_[p]},
                         {"text", p < enemiesKilled.size() ? text(enemiesKilled[p]) : nlohmann::json()}});
        damage.push_back({{"type", damageTypes_[p]},
                          {"text", p < damageTaken.size() ? text(damageTaken[p]) : nlohmann::json()}});
    }
    return {{"time", text(timeSurvived)},
            {"kills", text(totalKills)},
            {"byKills", std::move(kills)},
            {"byDamage", std::move(damage)},
            {"timeRecord", timeRecord && timeRecord->activeSelf()},
            {"killRecord", killRecord && killRecord->activeSelf()}};
}
