// When the interstitials come: the game controller counts the runs and shows one when the count
// reaches the limit; a rewarded video watched to its end puts the next one five runs away.
#include <gtest/gtest.h>

#include <string>

#include "game_controller_doubles.h"

namespace spine {
namespace {

struct ScheduleCase {
    const char* name;
    int limit;           // adLimit before the first run
    const char* events;  // D a run ended by death, Q by a quit, W a rewarded video watched to its
                         // end, S one skipped or failed
    const char* shown;   // interstitials shown so far, after each event
    int counter;         // adCounter at the end
};

class AdSchedule : public SpineTest, public ::testing::WithParamInterface<ScheduleCase> {};

TEST_P(AdSchedule, InterstitialsFollowTheCounterAndTheLimit) {
    const ScheduleCase& c = GetParam();
    ASSERT_EQ(std::string(c.events).size(), std::string(c.shown).size());
    Launch();
    gc->adLimit = c.limit;
    for (int i = 0; c.events[i]; ++i) {
        SCOPED_TRACE(std::string("event ") + std::to_string(i + 1) + " " + c.events[i]);
        switch (c.events[i]) {
            case 'D':
                PlayRun(2);
                break;
            case 'Q':
                PlayRun(2, true);
                break;
            case 'W':
            case 'S':
                gc->RewardedAdFinished(c.events[i] == 'W', 3);
                break;
        }
        Frames(64 * 7);  // past the longest wait, 6 s after a death
        EXPECT_EQ(Count("ad.ShowAd 0 -1"), c.shown[i] - '0');
    }
    EXPECT_EQ(gc->adCounter, c.counter);
}

INSTANTIATE_TEST_SUITE_P(Cases, AdSchedule,
                         ::testing::Values(ScheduleCase{"limit2_second_run", 2, "DD", "01", 0},
                                           ScheduleCase{"limit3_third_run", 3, "DDD", "001", 0},
                                           ScheduleCase{"quits_count_too", 3, "QDQ", "001", 0},
                                           ScheduleCase{"one_run_short", 3, "DD", "00", 2},
                                           ScheduleCase{"watched_resets_to_five", 2, "DWDDDDD", "0000001", 0},
                                           ScheduleCase{"watched_before_any_run", 3, "WDDDDD", "000001", 0},
                                           ScheduleCase{"skipped_changes_nothing", 2, "DSD", "001", 0},
                                           ScheduleCase{"watched_then_skipped", 2, "WSDDDD", "000000", 4}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace spine
