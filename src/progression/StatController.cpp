/*
 * Fills the lifetime number labels of the statistics screen and reads them back for a dump.
 * SetExtraData turns the values into text, and ExtraFigures reports what the labels hold at that
 * moment, not the numbers passed in.
 */
#include "progression/StatController.h"

#include <nlohmann/json.hpp>
#include <string>

#include "platform/Settings.h"
#include "platform/ui/Text.h"

namespace {
const bool kRegistered = eng::RegisterComponent<StatController>("StatController");
}

void StatController::Settings(eng::SettingsVisitor& s) {
    // The base class visits its own settings first; without this call they would not reach the
    // visitor.
    DataController::Settings(s);
    s("maxKill", maxKill);
    s("maxTime", maxTime);
    s("gamesPlayed", gamesPlayed);
    s("challengesCompleted", challengesCompleted);
    s("biggestCombo", biggestCombo);
    s("totalCombos", totalCombos);
    s("totalStars", totalStars);
}

void StatController::SetExtraData(int maxKillValue, int maxTimeValue, int gamesPlayedValue,
                                  int challengesCompletedValue, int biggestComboValue, int totalCombosValue,
                                  int totalStarsValue) {
    // A label missing from the scene is skipped, so the others are still filled.
    auto put = [](eng::Ref<eng::Text>& t, std::string v) {
        if (t) t->text = std::move(v);
    };
    put(maxKill, std::to_string(maxKillValue));
    // Goes through ToTime, unlike the plain numbers around it.
    put(maxTime, ToTime(maxTimeValue));
    put(gamesPlayed, std::to_string(gamesPlayedValue));
    put(challengesCompleted, std::to_string(challengesCompletedValue));
    put(biggestCombo, std::to_string(biggestComboValue));
    put(totalCombos, std::to_string(totalCombosValue));
    put(totalStars, std::to_string(totalStarsValue));
}

nlohmann::json StatController::ExtraFigures() const {
    // A missing label becomes a JSON null, which keeps it apart from a label whose text is empty.
    auto text = [](const eng::Ref<eng::Text>& t) { return t ? nlohmann::json(t->text) : nlohmann::json(); };
    return {{"maxKill", text(maxKill)},           {"maxTime", text(maxTime)},
            {"gamesPlayed", text(gamesPlayed)},   {"challengesCompleted", text(challengesCompleted)},
            {"biggestCombo", text(biggestCombo)}, {"totalCombos", text(totalCombos)},
            {"totalStars", text(totalStars)}};
}
