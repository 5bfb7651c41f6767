#pragma once
// The challenge catalogue: what each challenge number of a difficulty asks for. The rows are the
// board's settings, so a goal can be tuned in data; the texts name the same numbers through
// placeholders ({amount}, {combo}, {enemies}), so a tuned goal never disagrees with its text.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Settings.h"
#include "platform/ui/NamedEnum.h"

/// Which tracker watches a challenge, and so whose state it reads.
enum class ChallengeTracker : std::uint8_t {
    // the game controller's
    KillSum,
    DontKill,
    Survive,
    DontKnockSpecificEnemy,
    KillEscaping,
    KillEveryType,
    KillSpecificEnemy,
    FillLife,
    EarnStars,
    // the player body's
    DontGetHurt,
    DontBurn,
    Burn,
    MakeCombo,
    ComboSum,
    // the camera's
    FlipWorld,
    // the board's own
    MissedArrow,
    NobleKill,
    NinjaKill,
    KillKnights
};

inline constexpr std::array<std::pair<ChallengeTracker, const char*>, 19> kChallengeTrackerNames{{
    {ChallengeTracker::KillSum, "KillSum"},
    {ChallengeTracker::DontKill, "DontKill"},
    {ChallengeTracker::Survive, "Survive"},
    {ChallengeTracker::DontKnockSpecificEnemy, "DontKnockSpecificEnemy"},
    {ChallengeTracker::KillEscaping, "KillEscaping"},
    {ChallengeTracker::KillEveryType, "KillEveryType"},
    {ChallengeTracker::KillSpecificEnemy, "KillSpecificEnemy"},
    {ChallengeTracker::FillLife, "FillLife"},
    {ChallengeTracker::EarnStars, "EarnStars"},
    {ChallengeTracker::DontGetHurt, "DontGetHurt"},
    {ChallengeTracker::DontBurn, "DontBurn"},
    {ChallengeTracker::Burn, "Burn"},
    {ChallengeTracker::MakeCombo, "MakeCombo"},
    {ChallengeTracker::ComboSum, "ComboSum"},
    {ChallengeTracker::FlipWorld, "FlipWorld"},
    {ChallengeTracker::MissedArrow, "MissedArrow"},
    {ChallengeTracker::NobleKill, "NobleKill"},
    {ChallengeTracker::NinjaKill, "NinjaKill"},
    {ChallengeTracker::KillKnights, "KillKnights"},
}};

const char* ChallengeTrackerName(ChallengeTracker t);

/// One catalogue row.
struct ChallengeRow {
    ChallengeTracker tracker = ChallengeTracker::KillSum;
    /// A cumulative row's goal; a one-run row's count, or its seconds for the timed trackers.
    /// (MakeCombo: how many combos.) Unused by the trackers that take nothing.
    std::int32_t amount = 0;
    /// The enemy type ID of the rows that name one, else -1.
    std::int32_t enemyIndex = -1;
    /// MakeCombo: the combo length that counts.
    std::int32_t comboMult = 0;
    /// Progress adds up over runs (the tracker gets goal - progress).
    bool cumulative = false;

    bool operator==(const ChallengeRow&) const = default;

    /// Whether this tracker can run cumulative, one-run, and whether it needs an enemy type.
    static bool CanBeCumulative(ChallengeTracker t);
    static bool CanBeOneRun(ChallengeTracker t);
    static bool NamesEnemy(ChallengeTracker t);
    static bool TakesAmount(ChallengeTracker t);
    /// Empty when the row is sound, else what is wrong with it.
    std::string Problem() const;
};

template <>
struct eng::SettingTraits<ChallengeRow> {
    static bool Read(const nlohmann::json& j, ChallengeRow& v, SettingsVisitor& s);
    static void Write(const ChallengeRow& v, nlohmann::json& out);
    static const char* Expected() {
        return "{\"tracker\": name, \"amount\": n, \"enemyIndex\": id, \"comboMult\": n, \"cumulative\": "
               "bool}";
    }
};

using ChallengeCatalogue = std::vector<ChallengeRow>;

/// Today's catalogue: 26 easy, 28 medium and 20 hard rows.
const std::array<ChallengeCatalogue, 3>& DefaultChallengeCatalogue();

/// `line` with {amount}, {combo} and {enemies} filled in from `row` (`enemyNames` by enemy type
/// ID). A placeholder it cannot fill stays as it is.
std::string FillChallengeText(std::string_view line, const ChallengeRow& row,
                              const std::vector<std::string>& enemyNames);
