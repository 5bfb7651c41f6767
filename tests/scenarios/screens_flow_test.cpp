// The screens of the shipped game, headless, the way a player goes through them: the title, the
// menu, holding the start button, the run's HUD, lifting the finger (pause) and the resume circle,
// quitting with its confirmation, the game-over screen and its results table, a run fought to its
// end, the statistics screen against the saved record, and every window opened and closed again
// by the back key. Buttons are pressed where the dump says they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "run_game.h"

namespace {

using Point = UiPoint;

bool Shown(const nlohmann::json& dump, const std::string& path) {
    return UiCenter(dump, path).x >= 0;
}

bool Interactable(const nlohmann::json& dump, const std::string& path) {
    for (const auto& b : dump["ui"]["buttons"])
        if (b["path"] == path) return b["interactable"];
    return false;
}

std::string Down(Point p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "down %.4f %.4f\n", p.x, p.y);
    return buf;
}

// A tap: down, one frame, up.
std::string Tap(Point p) {
    return Down(p) + "frames 1\nup\n";
}

std::string ToTime(int t) {
    char buf[32];
    if (t >= 3600)
        std::snprintf(buf, sizeof buf, "%d:%02d:%02d", t / 3600, t % 3600 / 60, t % 60);
    else
        std::snprintf(buf, sizeof buf, "%02d:%02d", t / 60, t % 60);
    return buf;
}

std::vector<std::string> Windows(const nlohmann::json& dump) {
    return dump["ui"]["windows"].get<std::vector<std::string>>();
}

// The table shows the counts by type, most first, and the types in that order (the higher type
// first among equals); shares of the damage rounded to whole percents.
void ExpectTable(const nlohmann::json& table, const std::vector<int>& kills,
                 const std::vector<float>& damage) {
    std::vector<int> order(11);
    for (int i = 0; i < 11; ++i) order[i] = 10 - i;
    auto ranked = [&](auto values) {
        std::vector<int> o = order;
        std::stable_sort(o.begin(), o.end(), [&](int a, int b) { return values[a] > values[b]; });
        return o;
    };
    const std::vector<int> byKills = ranked(kills), byDamage = ranked(damage);
    float sum = 0;
    for (float d : damage) sum += d;
    for (int p = 0; p < 11; ++p) {
        SCOPED_TRACE("rank " + std::to_string(p));
        EXPECT_EQ(table["byKills"][p]["type"], byKills[p]);
        EXPECT_EQ(table["byKills"][p]["text"], std::to_string(kills[byKills[p]]));
        EXPECT_EQ(table["byDamage"][p]["type"], byDamage[p]);
        const long share = sum > 0 ? std::lround(damage[byDamage[p]] / sum * 100) : 0;
        EXPECT_EQ(table["byDamage"][p]["text"], std::to_string(share) + "%");
    }
}

// The script grows step by step; every step ends with a dump. A run replays the whole script
// (the game is reproducible from its seed and script), so a step can use what earlier dumps said.
class Session {
public:
    nlohmann::json Step(const std::string& lines) {
        script_ += lines + "dump\n";
        GameRun r = RunGame({"--seed", "3", "--data-dir", FreshDir("screens-flow"), "--set", kFootSoldiers,
                             "--set", "ads.available=0"},  // no interstitial over the windows it opens
                            script_);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        dumps_ = Dumps(r.out);
        return dumps_.empty() ? nlohmann::json::object() : dumps_.back();
    }
    // Adds a step without running the game yet; its dump is read after the next Step.
    void Queue(const std::string& lines) { script_ += lines + "dump\n"; }
    const nlohmann::json& At(std::size_t fromEnd) const { return dumps_[dumps_.size() - 1 - fromEnd]; }

private:
    std::string script_;
    std::vector<nlohmann::json> dumps_;
};

const char* kStart = "UI/MainMenu/StartButton";
const char* kCircle = "UI/PauseMenu/CircleButton";
const char* kQuit = "UI/PauseMenu/Quit";
const char* kYes = "UI/PauseMenu/AreYouSure/Yes";
const char* kClose = "UI/GameOver/Table/Close";
const char* kStatsButton = "UI/Bar/MuteBar/StatsButton";

TEST(Screens, APlayerGoesFromTheTitleThroughTwoRunsToTheStatisticsAndEveryWindow) {
    Session s;

    // ---- the title rises, then the menu
    nlohmann::json d = s.Step("wait 3\n");
    EXPECT_EQ(d["scene"], "game");
    EXPECT_EQ(d["ui"]["screen"], "intro");
    EXPECT_FALSE(Shown(d, kStart)) << "the menu's buttons wait for the title";
    d = s.Step("wait 5\n");
    EXPECT_EQ(d["ui"]["screen"], "menu");
    EXPECT_EQ(d["ui"]["title"]["alpha"], 1);
    EXPECT_TRUE(d["ui"]["holdToPlay"]["pulsing"]);
    EXPECT_EQ(d["ui"]["holdToPlay"]["text"], "Hold to play");
    EXPECT_TRUE(Windows(d).empty());
    const Point start = UiCenter(d, kStart);
    const Point statsButton = UiCenter(d, kStatsButton);
    const Point gameModes = UiCenter(d, "UI/MainMenu/GameModesButton");
    const Point challenges = UiCenter(d, "UI/MainMenu/ChallengesButton");
    const Point shop = UiCenter(d, "UI/MainMenu/ShopButton");
    for (Point p : {start, statsButton, gameModes, challenges, shop}) ASSERT_GE(p.x, 0) << d["ui"].dump();
    EXPECT_TRUE(Interactable(d, kStatsButton));

    // ---- holding the start button: the gesture, and after 2 s the run
    d = s.Step(Down(start) + "wait 1\n");
    EXPECT_EQ(d["ui"]["screen"], "starting");
    EXPECT_EQ(d["gameController"]["screen"], "menu");
    EXPECT_FALSE(Shown(d, kStart)) << "the menu's buttons go while the finger holds";
    EXPECT_FALSE(d["ui"]["holdToPlay"]["pulsing"]);
    s.Queue("wait 1.1\n");
    // Three kills in a row make a combo sign above the fight; the clock runs.
    d = s.Step("set player.kill 0\nwait 0.1\nset player.kill 0\nwait 0.1\nset player.kill 0\nwait 0.8\n");
    const nlohmann::json& run = s.At(1);
    EXPECT_EQ(run["ui"]["screen"], "run");
    EXPECT_EQ(run["gameController"]["screen"], "running");
    EXPECT_TRUE(run["ui"]["hud"]["shown"]);
    EXPECT_EQ(run["ui"]["hud"]["kills"], "0");
    EXPECT_EQ(d["ui"]["hud"]["kills"], "3");
    EXPECT_EQ(d["ui"]["hud"]["comboSigns"], 1);
    EXPECT_EQ(d["ui"]["hud"]["time"], "00:01");
    EXPECT_FALSE(Shown(d, kCircle));

    // ---- the finger leaves: the pause menu, the circle where the finger was, the quit button
    // below its centre line
    d = s.Step("move 0.3 0.6\nwait 0.1\nup\nwait 0.3\n");
    EXPECT_EQ(d["ui"]["screen"], "paused");
    EXPECT_EQ(d["gameController"]["screen"], "paused");
    EXPECT_EQ(d["timeScale"], 0);
    const Point circle = UiCenter(d, kCircle);
    EXPECT_NEAR(circle.x, 0.3, 0.01);
    EXPECT_NEAR(circle.y, 0.6, 0.01);
    ASSERT_TRUE(Shown(d, kQuit));
    EXPECT_LT(UiCenter(d, kQuit).y, 0.5);
    const std::string pausedClock = d["ui"]["hud"]["time"];

    // ---- the circle resumes; lifting pauses again; the clock went on from where it stood
    d = s.Step(Down(circle) + "wait 1.2\n");
    EXPECT_EQ(d["ui"]["screen"], "run");
    EXPECT_EQ(d["timeScale"], 1);
    EXPECT_EQ(pausedClock, "00:01");
    EXPECT_EQ(d["ui"]["hud"]["time"], "00:02");
    // Lifted where the quit button sits: it moves above its centre line, out of the circle's way.
    d = s.Step("move 0.5 0.3\nwait 0.1\nup\nwait 0.3\n");
    EXPECT_EQ(d["ui"]["screen"], "paused");
    EXPECT_NEAR(UiCenter(d, kCircle).y, 0.3, 0.01);
    EXPECT_GT(UiCenter(d, kQuit).y, 0.5);

    // ---- quit: the confirmation, closed by the back key, opened again, confirmed
    d = s.Step(Tap(UiCenter(d, kQuit)) + "wait 0.2\n");
    EXPECT_EQ(Windows(d), std::vector<std::string>{"areYouSure"});
    EXPECT_FALSE(Shown(d, kQuit));
    EXPECT_FALSE(Shown(d, kCircle));
    EXPECT_TRUE(d["ui"]["backKey"]["armed"]);
    s.Queue("key back\nwait 0.2\n");
    d = s.Step("click UI/PauseMenu/Quit\nwait 0.2\n");
    EXPECT_TRUE(Windows(s.At(1)).empty());
    EXPECT_TRUE(Shown(s.At(1), kQuit));
    EXPECT_EQ(s.At(1)["ui"]["screen"], "paused");
    EXPECT_EQ(Windows(d), std::vector<std::string>{"areYouSure"});
    const Point yes = UiCenter(d, kYes);
    ASSERT_GE(yes.x, 0);
    d = s.Step(Tap(yes) + "wait 0.2\n");
    EXPECT_EQ(d["ui"]["screen"], "end");
    EXPECT_EQ(d["gameController"]["screen"], "ending");
    EXPECT_TRUE(d["gameController"]["hasQuit"]);
    EXPECT_FALSE(d["ui"]["hud"]["oneMoreChanceShown"]) << "quitting never offers one more chance";

    // ---- the game-over screen: the table floats in with the run's figures; its close button reacts once
    // the experience bar has filled
    d = s.Step("wait 8.9\n");
    EXPECT_EQ(d["ui"]["gameOver"]["stage"], "lightening");
    EXPECT_EQ(Windows(d), std::vector<std::string>{"gameOverTable"});
    EXPECT_TRUE(Interactable(d, kClose));
    {
        const nlohmann::json& g = d["gameController"];
        const nlohmann::json& t = d["ui"]["results"];
        EXPECT_EQ(t["time"], ToTime(static_cast<int>(g["currentGameTime"].get<float>())));
        EXPECT_EQ(t["kills"], "3");
        ExpectTable(t, g["currentEnemiesKilled"].get<std::vector<int>>(), std::vector<float>(11, 0.0f));
        EXPECT_TRUE(t["timeRecord"]) << "the first run holds both records";
        EXPECT_TRUE(t["killRecord"]);
    }

    // ---- closed: the menu is back
    d = s.Step(Tap(UiCenter(d, kClose)) + "wait 1\n");
    EXPECT_EQ(d["ui"]["screen"], "menu");
    EXPECT_TRUE(Windows(d).empty());
    EXPECT_EQ(d["ui"]["gameOver"]["stage"], "hidden");
    EXPECT_EQ(d["ui"]["title"]["alpha"], 1);
    EXPECT_TRUE(Shown(d, kStart));

    // ---- a second run, fought: the window loses the focus (a pause), the circle resumes, the
    // finger swipes through the soldiers, then stands until they have killed the body
    d = s.Step(Down(start) + "wait 2.5\nset app.focus 0\nwait 0.2\n");
    EXPECT_EQ(d["ui"]["screen"], "paused");
    EXPECT_EQ(d["gameController"]["screen"], "paused");
    std::string fight = "up\n" + Down(UiCenter(d, kCircle)) + "wait 0.2\n";
    for (int i = 0; i < 40; ++i) fight += "move 0.25 0.22\nwait 0.15\nmove 0.75 0.22\nwait 0.15\n";
    fight += "move 0.5 0.25\nwait 45\n";
    d = s.Step(fight);
    EXPECT_EQ(d["ui"]["screen"], "end");
    EXPECT_FALSE(d["gameController"]["hasQuit"]);
    EXPECT_EQ(Windows(d), std::vector<std::string>{"gameOverTable"});
    const nlohmann::json& record = d["gameController"]["savedRecord"];
    {
        const nlohmann::json& g = d["gameController"];
        const nlohmann::json& t = d["ui"]["results"];
        const int seconds = static_cast<int>(g["currentGameTime"].get<float>());
        EXPECT_GT(seconds, 5);
        EXPECT_EQ(t["time"], ToTime(seconds));
        EXPECT_EQ(t["kills"], std::to_string(g["killSum"].get<int>()));
        // The life lost by type in this run: the record's total less the first run's none.
        ExpectTable(t, g["currentEnemiesKilled"].get<std::vector<int>>(),
                    record["damageFromEnemies"].get<std::vector<float>>());
        // Only the stream's soldiers fought (foot soldiers 0 to 3, the archer 8 and the boomerang
        // thrower 9, in whatever mix the seed draws).
        for (const auto& row : t["byDamage"])
            if (const int type = row["type"].get<int>(); type > 3 && type != 8 && type != 9) {
                EXPECT_EQ(row["text"], "0%") << "type " << row["type"];
            }
        EXPECT_NE(t["byDamage"][0]["text"], "0%") << "the body was killed by them";
        EXPECT_TRUE(t["timeRecord"]);
        EXPECT_EQ(t["killRecord"], g["killSum"].get<int>() > 3);
    }

    // ---- the level-up window over the table (as the level-up display will open it): the back key
    // closes it, then the table
    d = s.Step("up\nset ui.levelup 1\nwait 0.3\n");
    EXPECT_EQ(Windows(d), (std::vector<std::string>{"gameOverTable", "levelUp"}));
    EXPECT_EQ(d["ui"]["backKey"]["currentListenerIndex"], 6);
    s.Queue("key back\nwait 0.3\n");
    d = s.Step("key back\nwait 1\n");
    EXPECT_EQ(Windows(s.At(1)), std::vector<std::string>{"gameOverTable"});
    EXPECT_EQ(s.At(1)["ui"]["backKey"]["currentListenerIndex"], 3);
    EXPECT_TRUE(Interactable(s.At(1), kClose));
    EXPECT_EQ(d["ui"]["screen"], "menu");
    EXPECT_TRUE(Windows(d).empty());

    // ---- the statistics screen shows the saved record
    d = s.Step(Tap(statsButton) + "wait 0.5\n");
    EXPECT_EQ(d["ui"]["screen"], "stats");
    EXPECT_EQ(Windows(d), std::vector<std::string>{"stats"});
    {
        const nlohmann::json& st = d["ui"]["stats"];
        const nlohmann::json& rec = d["gameController"]["savedRecord"];
        EXPECT_EQ(rec["gameNumber"], 2);
        EXPECT_EQ(st["time"], ToTime(static_cast<int>(rec["sumTime"].get<float>())));
        EXPECT_EQ(st["kills"], std::to_string(rec["killSum"].get<int>()));
        ExpectTable(st, rec["killSpecificEnemies"].get<std::vector<int>>(),
                    rec["damageFromEnemies"].get<std::vector<float>>());
        EXPECT_EQ(st["maxKill"], std::to_string(rec["highScoreKill"].get<int>()));
        EXPECT_EQ(st["maxTime"], ToTime(static_cast<int>(rec["highScoreTime"].get<float>())));
        EXPECT_EQ(st["gamesPlayed"], "2");
        EXPECT_EQ(st["challengesCompleted"], std::to_string(rec["completedChallengesSum"].get<int>()));
        EXPECT_EQ(st["biggestCombo"], std::to_string(rec["biggestCombo"].get<int>()));
        EXPECT_EQ(st["totalCombos"], std::to_string(rec["comboSum"].get<int>()));
        EXPECT_EQ(st["totalStars"], std::to_string(rec["totalStars"].get<int>()));
        EXPECT_FALSE(st["timeRecord"]) << "the statistics never show record marks";
    }
    EXPECT_FALSE(Interactable(d, kStatsButton));

    // ---- every menu window, opened by its button and closed by the back key
    s.Queue("key back\nwait 0.5\n");
    s.Queue(Tap(gameModes) + "wait 0.3\n");
    s.Queue("key back\nwait 0.3\n");
    // the statistics over the challenges: closing them gives the back key to the challenges
    s.Queue(Tap(challenges) + "wait 0.3\n");
    s.Queue(Tap(statsButton) + "wait 0.3\n");
    s.Queue("key back\nwait 0.3\n");
    s.Queue("key back\nwait 0.3\n");
    // the purchase confirmation over the shop (at a price, as the shop will open it)
    s.Queue(Tap(shop) + "wait 0.3\nset ui.buyability 120\nwait 0.3\n");
    s.Queue("key back\nwait 0.3\n");
    d = s.Step("key back\nwait 0.3\n");
    const std::vector<std::vector<std::string>> expected = {{},
                                                            {"gameModes"},
                                                            {},
                                                            {"challenges"},
                                                            {"challenges", "stats"},
                                                            {"challenges"},
                                                            {},
                                                            {"shop", "buyAbility"},
                                                            {"shop"},
                                                            {}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const nlohmann::json& at = s.At(expected.size() - 1 - i);
        SCOPED_TRACE("window step " + std::to_string(i));
        EXPECT_EQ(Windows(at), expected[i]);
        EXPECT_EQ(at["ui"]["backKey"]["armed"], !expected[i].empty());
    }
    EXPECT_EQ(s.At(4)["ui"]["backKey"]["currentListenerIndex"], 4) << "the challenges have their key back";
    EXPECT_EQ(s.At(1)["ui"]["backKey"]["currentListenerIndex"], 5) << "the shop has its key back";
    EXPECT_EQ(d["ui"]["screen"], "menu");
    EXPECT_TRUE(Shown(d, kStart));
}

}  // namespace
