/*
 * Builds the built-in challenge lists, converts rows to and from JSON settings, and puts a row's
 * numbers into its text. Reading collects the members in a temporary row and lets Problem judge
 * the whole, so a row that breaks a rule never replaces the value already held. Problem rests on
 * the four small predicates, which say what each tracker accepts; Write uses one of them too, to
 * leave out an amount that means nothing. A new tracker therefore has to be placed in the
 * predicates as well as in the name table.
 */
#include "progression/ChallengeCatalogue.h"

#include <nlohmann/json.hpp>

#include "enemies/EnemyTypes.h"

namespace {

using T = ChallengeTracker;

// The defaults -1 and 0 stand for "no enemy" and "no combo length", the values Problem expects
// from trackers that use neither.
ChallengeRow Row(T tracker, int amount, bool cumulative, int enemyIndex = -1, int comboMult = 0) {
    ChallengeRow r;
    r.tracker = tracker;
    r.amount = amount;
    r.cumulative = cumulative;
    r.enemyIndex = enemyIndex;
    r.comboMult = comboMult;
    return r;
}
constexpr bool kCum = true, kOne = false;

// A row's index is its challenge number, which also picks its text line. Inserting or reordering
// rows changes what an existing number asks for, so order matters here and in the other two lists.
ChallengeCatalogue Easy() {
    ChallengeCatalogue c{
        Row(T::KillSum, 100, kCum),         Row(T::KillSum, 50, kOne),
        Row(T::DontGetHurt, 15, kOne),      Row(T::DontKill, 30, kOne),
        Row(T::Survive, 60, kOne),          Row(T::DontKnockSpecificEnemy, 0, kOne, 9),
        Row(T::DontBurn, 0, kOne),          Row(T::KillEscaping, 10, kCum),
        Row(T::KillEveryType, 0, kOne),     Row(T::KillSpecificEnemy, 10, kCum, 1),
        Row(T::FillLife, 1, kOne),          Row(T::MakeCombo, 5, kCum, -1, 5),
        Row(T::MakeCombo, 1, kOne, -1, 10), Row(T::ComboSum, 50, kCum),
        Row(T::EarnStars, 100, kCum),       Row(T::EarnStars, 5, kOne),
    };
    // ID 1 is left out because row 9 already asks for 10 kills of it. These rows take numbers 16
    // (ID 0) to 25 (ID 10).
    for (int id : {0, 2, 3, 4, 5, 6, 7, 8, 9, 10}) c.push_back(Row(T::KillSpecificEnemy, 10, kCum, id));
    return c;
}

ChallengeCatalogue Medium() {
    ChallengeCatalogue c{
        Row(T::KillSum, 250, kCum),
        Row(T::KillSum, 100, kOne),
        Row(T::DontGetHurt, 30, kOne),
        Row(T::DontKill, 60, kOne),
        Row(T::Survive, 120, kOne),
        Row(T::KillEscaping, 10, kOne),
        Row(T::Burn, 30, kCum),
        Row(T::MissedArrow, 100, kCum),
        Row(T::FlipWorld, 5, kOne),
        Row(T::KillSpecificEnemy, 20, kCum, 6),
        Row(T::FillLife, 5, kCum),
        Row(T::MakeCombo, 10, kCum, -1, 10),
        Row(T::MakeCombo, 1, kOne, -1, 15),
        Row(T::FillLife, 3, kOne),
        Row(T::ComboSum, 150, kCum),
        Row(T::EarnStars, 200, kCum),
        Row(T::EarnStars, 100, kOne),
    };
    // These follow the 17 rows above, so the number is 17 + id. ID 6 occurs twice: number 9 asks
    // for 20 kills, number 23 for 25.
    for (int id = 0; id < kEnemyTypeCount; ++id) c.push_back(Row(T::KillSpecificEnemy, 25, kCum, id));
    return c;
}

ChallengeCatalogue Hard() {
    return {
        Row(T::KillSum, 500, kCum),
        Row(T::KillSum, 300, kOne),
        Row(T::DontGetHurt, 60, kOne),
        Row(T::DontKill, 90, kOne),
        Row(T::Survive, 240, kOne),
        Row(T::KillSpecificEnemy, 10, kOne, 5),
        Row(T::Burn, 30, kOne),
        Row(T::NobleKill, 20, kCum),
        Row(T::NinjaKill, 20, kCum),
        Row(T::FillLife, 10, kCum),
        Row(T::KillEscaping, 20, kOne),
        Row(T::FillLife, 5, kOne),
        Row(T::MakeCombo, 10, kCum, -1, 15),
        Row(T::MakeCombo, 1, kOne, -1, 20),
        Row(T::MakeCombo, 5, kOne, -1, 10),
        Row(T::ComboSum, 300, kCum),
        Row(T::EarnStars, 400, kCum),
        Row(T::EarnStars, 200, kOne),
        Row(T::KillSpecificEnemy, 50, kCum, 10),
        Row(T::KillKnights, 20, kCum),
    };
}

// The search resumes behind the inserted value, so a value that contains the key is not expanded
// again and the loop ends. The key must not be empty, as an empty key matches at every position.
void ReplaceAll(std::string& s, std::string_view key, const std::string& value) {
    for (std::size_t at = s.find(key); at != std::string::npos; at = s.find(key, at + value.size()))
        s.replace(at, key.size(), value);
}

}  // namespace

const char* ChallengeTrackerName(ChallengeTracker t) {
    // A linear search; a value outside the table gives "?" rather than null, so callers can build
    // strings from the result directly.
    for (auto& [value, name] : kChallengeTrackerNames)
        if (value == t) return name;
    return "?";
}

bool ChallengeRow::CanBeCumulative(ChallengeTracker t) {
    switch (t) {
        case T::DontKill:
        case T::Survive:
        case T::DontKnockSpecificEnemy:
        case T::KillEveryType:
        case T::DontGetHurt:
        case T::DontBurn:
        case T::FlipWorld:
            return false;
        // A tracker not listed above counts as able to add up, so a new one that cannot must be
        // added to the cases.
        default:
            return true;
    }
}

bool ChallengeRow::CanBeOneRun(ChallengeTracker t) {
    // The board's counters stop at every pause: they only make sense adding up.
    return t != T::MissedArrow && t != T::NobleKill && t != T::NinjaKill && t != T::KillKnights;
}

bool ChallengeRow::NamesEnemy(ChallengeTracker t) {
    return t == T::KillSpecificEnemy || t == T::DontKnockSpecificEnemy;
}

bool ChallengeRow::TakesAmount(ChallengeTracker t) {
    return t != T::DontKnockSpecificEnemy && t != T::KillEveryType && t != T::DontBurn;
}

// Returns the first problem found, so a row with several faults shows them one at a time as they
// are corrected.
std::string ChallengeRow::Problem() const {
    if (cumulative && !CanBeCumulative(tracker))
        return std::string(ChallengeTrackerName(tracker)) + " cannot add up over runs";
    if (!cumulative && !CanBeOneRun(tracker))
        return std::string(ChallengeTrackerName(tracker)) + " only adds up over runs";
    // The comparison catches both a missing and a needless ID: KillSpecificEnemy with -1 "needs"
    // one, Burn with 3 "takes no" one. The range tests then catch IDs such as -2 or
    // kEnemyTypeCount itself.
    if (NamesEnemy(tracker) != (enemyIndex != -1) || enemyIndex < -1 || enemyIndex >= kEnemyTypeCount)
        return NamesEnemy(tracker) ? "needs an enemyIndex 0.." + std::to_string(kEnemyTypeCount - 1)
                                   : "takes no enemyIndex";
    if (TakesAmount(tracker) && amount <= 0) return "needs an amount above 0";
    if (tracker == T::MakeCombo && comboMult <= 0) return "needs a comboMult above 0";
    return {};
}

// Only a value that is not an object returns false. Other errors are reported in detail through
// s.Fail and return true, with v left unchanged.
bool eng::SettingTraits<ChallengeRow>::Read(const nlohmann::json& j, ChallengeRow& v, SettingsVisitor& s) {
    if (!j.is_object()) return false;
    ChallengeRow r;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        // Stays false for an unknown key. The comma expressions below yield true after the
        // assignment, so a stored 0 or false still counts as read; a number such as 10.0 is
        // refused because it is not a JSON integer.
        bool ok = false;
        if (key == "tracker")
            ok = NamedEnumTraits<ChallengeTracker, kChallengeTrackerNames>::Read(*it, r.tracker, s);
        else if (key == "amount")
            ok = it->is_number_integer() && (r.amount = it->get<std::int32_t>(), true);
        else if (key == "enemyIndex")
            ok = it->is_number_integer() && (r.enemyIndex = it->get<std::int32_t>(), true);
        else if (key == "comboMult")
            ok = it->is_number_integer() && (r.comboMult = it->get<std::int32_t>(), true);
        else if (key == "cumulative")
            ok = it->is_boolean() && (r.cumulative = it->get<bool>(), true);
        if (!ok) {
            s.Fail("bad or unknown member '" + key + "' (expected " + Expected() + ")");
            return true;
        }
    }
    // Without this check a row lacking the member would pass as the default tracker, KillSum.
    if (!j.contains("tracker")) {
        s.Fail("a row needs its tracker");
        return true;
    }
    // Judged only after the loop, because the rules relate members to the tracker and "amount" is
    // visited before "tracker" in the sorted keys.
    if (std::string p = r.Problem(); !p.empty()) {
        s.Fail(std::string(ChallengeTrackerName(r.tracker)) + ": " + p);
        return true;
    }
    v = r;
    return true;
}

void eng::SettingTraits<ChallengeRow>::Write(const ChallengeRow& v, nlohmann::json& out) {
    out = nlohmann::json::object();
    out["tracker"] = ChallengeTrackerName(v.tracker);
    if (ChallengeRow::TakesAmount(v.tracker)) out["amount"] = v.amount;
    if (v.enemyIndex != -1) out["enemyIndex"] = v.enemyIndex;
    if (v.tracker == ChallengeTracker::MakeCombo) out["comboMult"] = v.comboMult;
    out["cumulative"] = v.cumulative;
}

const std::array<ChallengeCatalogue, 3>& DefaultChallengeCatalogue() {
    // Built on the first call and kept, so the returned reference stays valid. The index is the
    // difficulty: 0 easy, 1 medium, 2 hard.
    static const std::array<ChallengeCatalogue, 3> catalogue{Easy(), Medium(), Hard()};
    return catalogue;
}

std::string FillChallengeText(std::string_view line, const ChallengeRow& row,
                              const std::vector<std::string>& enemyNames) {
    std::string s(line);
    ReplaceAll(s, "{amount}", std::to_string(row.amount));
    ReplaceAll(s, "{combo}", std::to_string(row.comboMult));
    // Names go in last, so a placeholder inside an enemy name is not expanded by the two steps
    // above.
    if (row.enemyIndex >= 0 && row.enemyIndex < static_cast<int>(enemyNames.size()))
        ReplaceAll(s, "{enemies}", enemyNames[static_cast<std::size_t>(row.enemyIndex)]);
    return s;
}
