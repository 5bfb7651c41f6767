// The shop and the levels in the shipped game, headless, as a player meets them: a wallet a few
// stars short of the first ability (the purchase is refused with a shake), a run whose stars are
// counted into the wallet and whose experience completes level 1 (the level-up pays its stars and
// puts ability 2 on sale), the purchase of ability 1 through its confirmation, "Equip" on the
// plain body again, and a second launch that finds all of it in the save file. Buttons are pressed
// where a probe run's dump says they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "run_game.h"

namespace {

namespace fs = std::filesystem;

const char* kShopButton = "UI/MainMenu/ShopButton";
const char* kBuy = "UI/Shop/AreYouSure/Buy";
std::string StateButton(int ability) {
    return "UI/Shop/Entries/Ability" + std::to_string(ability) + "/State";
}

std::string Tool(const char* name) {
    return (fs::path(BB_GAME_BINARY).parent_path() / name).string();
}

// Runs a command; its standard output.
std::string Capture(const std::string& cmd, int* code) {
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        *code = ::pclose(p);
    }
    return out;
}

// A save file as an earlier session left it: the fresh record with `stars` and `exp`.
void SeedRecord(const std::string& dataDir, int stars, int exp) {
    int code = -1;
    const std::string fresh = FreshDir("shop-fresh");
    GameRun r = RunGame({"--data-dir", fresh}, "wait 3\n");  // past the loading scene
    ASSERT_EQ(r.exitCode, 0) << r.err;
    nlohmann::json rec =
        nlohmann::json::parse(Capture("'" + Tool("save-dump") + "' '" + fresh + "/data.fun'", &code));
    ASSERT_EQ(code, 0);
    rec["stars"] = stars;
    rec["exp"] = exp;
    const std::string json = dataDir + "/seed.json";
    std::ofstream(json) << rec.dump();
    Capture("'" + Tool("save-dump") + "' --write '" + json + "' '" + dataDir + "/data.fun'", &code);
    ASSERT_EQ(code, 0);
}

const nlohmann::json& Shop(const nlohmann::json& d) {
    return d["shop"];
}
std::string State(const nlohmann::json& d, int ability) {
    return d["shop"]["abilities"][ability]["state"];
}
int Started(const nlohmann::json& d, const char* clip) {
    const nlohmann::json& s = d["audio"]["started"];
    return s.contains(clip) ? s[clip].get<int>() : 0;
}

TEST(ShopProgress, StarsLevelsPurchasesAndEquipsReachTheSaveFileAndComeBackAtTheNextLaunch) {
    const std::string data = FreshDir("shop-progress");
    SeedRecord(data, 95, 95);
    const std::vector<std::string> args = {"--seed", "7", "--data-dir", data, "--set", kFootSoldiers};

    // Where the buttons are: the menu, the shop, and the confirmation over it.
    GameRun probe =
        RunGame({"--seed", "7", "--data-dir", FreshDir("shop-probe"), "--set", kFootSoldiers},
                "wait 6\ndump\nclick UI/MainMenu/ShopButton\nwait 0.3\nset ui.buyability 1\nwait 0.3\n"
                "dump\n");
    ASSERT_EQ(probe.exitCode, 0) << probe.err;
    const std::vector<nlohmann::json> p = Dumps(probe.out);
    ASSERT_EQ(p.size(), 2u);
    const UiPoint shopButton = UiCenter(p[0], kShopButton), start = UiCenter(p[0], kStartButton);
    const UiPoint buy1 = UiCenter(p[1], StateButton(1)), equip0 = UiCenter(p[1], StateButton(0)),
                  buy = UiCenter(p[1], kBuy);
    for (UiPoint q : {shopButton, start, buy1, equip0, buy}) ASSERT_GE(q.x, 0);

    std::string script = "wait 6\ndump\n";  // 0: the record as the seed left it
    // 1: five stars short of ability 1: refused, no confirmation, the wallet shakes and comes back
    script += TapLine(shopButton) + "wait 0.3\n" + TapLine(buy1) + "wait 0.5\ndump\nkey back\nwait 0.5\n";
    // a run of 31 s, quit from the pause menu: 31 / 6 = 5 stars and 5 experience, level 2 reached
    script += HoldStart(start) + "wait 2.3\nset player.immortal 1\nmove 0.5 0.5\nwait 31\nup\nwait 0.2\n" +
              "click UI/PauseMenu/Quit\nwait 0.1\nclick UI/PauseMenu/AreYouSure/Yes\n";
    script += "wait 9.2\ndump\n";  // 2: the reward counted in, the bar full, the level-up opening
    script += "wait 4.5\ndump\n";  // 3: the level-up has paid its 50 stars
    // 4: the level-up closed by the back key, then the table; the shop shows ability 2 as new
    script += "key back\nwait 0.3\nkey back\nwait 1.5\n" + TapLine(shopButton) + "wait 0.3\ndump\n";
    // 5: ability 1 bought through its confirmation: the wallet drops at once
    script += TapLine(buy1) + "wait 0.3\n" + TapLine(buy) + "wait 0.2\ndump\n";
    script += "wait 2\ndump\n";                      // 6: the charge has landed: ability 1 equipped
    script += TapLine(equip0) + "wait 0.3\ndump\n";  // 7: the plain body equipped again
    GameRun r = RunGame(args, script, 60);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<nlohmann::json> d = Dumps(r.out);
    ASSERT_EQ(d.size(), 8u);

    EXPECT_EQ(Shop(d[0])["wallet"], 95);
    EXPECT_EQ(Shop(d[0])["shown"], 95);
    EXPECT_EQ(State(d[0], 0), "equipped");
    EXPECT_EQ(State(d[0], 1), "forSale");
    EXPECT_EQ(d[0]["level"]["barText"], "95/100 Exp");
    EXPECT_NEAR(d[0]["level"]["bar"].get<double>(), 0.95, 1e-6);

    EXPECT_EQ(d[1]["ui"]["windows"], nlohmann::json({"shop"})) << "no confirmation for a short wallet";
    EXPECT_EQ(Started(d[1], "BuyDeniedSound"), 1);
    EXPECT_EQ(Shop(d[1])["wallet"], 95);

    // The run's 5 stars are in the wallet and saved; the bar has filled level 1 and goes on with 2.
    const nlohmann::json& rec2 = d[2]["gameController"]["savedRecord"];
    EXPECT_EQ(Shop(d[2])["wallet"], 100);
    EXPECT_EQ(Shop(d[2])["gameOverShown"], 5);
    EXPECT_EQ(rec2["stars"], 100);
    EXPECT_EQ(rec2["exp"], 100);
    EXPECT_EQ(rec2["level"], 2);
    EXPECT_EQ(rec2["ownedAbilities"][2], 1);
    EXPECT_EQ(State(d[2], 2), "forSale");
    EXPECT_EQ(d[2]["level"]["currentLevel"], "level\n2");
    EXPECT_EQ(d[2]["level"]["nextLevel"], "level\n3");
    EXPECT_TRUE(d[2]["level"]["display"]["open"]);
    EXPECT_EQ(d[2]["level"]["display"]["level"], 2);
    EXPECT_EQ(Started(d[2], "LevelUp"), 1);

    // The level reward (levelReward[0]) counted into the wallet with the counting sound, and saved.
    EXPECT_EQ(d[3]["level"]["display"]["stars"], "50");
    EXPECT_EQ(Shop(d[3])["wallet"], 150);
    EXPECT_EQ(Shop(d[3])["shown"], 150);
    EXPECT_EQ(d[3]["gameController"]["savedRecord"]["stars"], 150);
    EXPECT_EQ(d[3]["gameController"]["savedRecord"]["totalStars"], 55);
    EXPECT_EQ(Started(d[3], "StarCount"), 1) << "50 stars count with the sound; the run's 5 without";
    EXPECT_TRUE(Shop(d[3])["abilities"][2]["new"]);

    EXPECT_FALSE(d[4]["level"]["display"]["open"]);
    EXPECT_EQ(d[4]["ui"]["windows"], nlohmann::json({"shop"}));
    EXPECT_TRUE(Shop(d[4])["abilities"][2]["new"]) << "the new mark stays until the shop closes";

    EXPECT_EQ(Shop(d[5])["wallet"], 50);
    EXPECT_EQ(d[5]["gameController"]["savedRecord"]["stars"], 50);
    EXPECT_EQ(d[5]["gameController"]["savedRecord"]["ownedAbilities"][1], 2);
    EXPECT_EQ(Started(d[5], "AbilityCharge"), 1);
    EXPECT_EQ(Shop(d[5])["equipped"], 0) << "the charge still plays";

    EXPECT_EQ(Shop(d[6])["equipped"], 1);
    EXPECT_EQ(State(d[6], 1), "equipped");
    EXPECT_EQ(State(d[6], 0), "owned");
    EXPECT_EQ(d[6]["gameController"]["savedRecord"]["activeAbility"], 1);
    EXPECT_EQ(Started(d[6], "AbilityBurst"), 1);

    EXPECT_EQ(Started(d[7], "healthUp"), 1);
    EXPECT_EQ(Shop(d[7])["equipped"], 0);
    EXPECT_EQ(State(d[7], 1), "owned");
    EXPECT_EQ(d[7]["gameController"]["savedRecord"]["activeAbility"], 0);

    // The next launch: the shop shows what the file holds, and the peer reads the same record.
    GameRun again = RunGame(args, "wait 3\ndump\n");
    ASSERT_EQ(again.exitCode, 0) << again.err;
    const std::vector<nlohmann::json> d2 = Dumps(again.out);
    ASSERT_EQ(d2.size(), 1u);
    const nlohmann::json& rec = d2[0]["gameController"]["savedRecord"];
    EXPECT_EQ(rec, d[7]["gameController"]["savedRecord"]);
    EXPECT_EQ(Shop(d2[0])["wallet"], 50);
    EXPECT_EQ(Shop(d2[0])["equipped"], 0);
    const std::vector<std::string> states = {"equipped", "owned", "forSale", "locked"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(State(d2[0], i), states[static_cast<std::size_t>(i)]) << i;
    int code = -1;
    const std::string peer = std::string(BB_SHARED_DIR) + "/tools/nrbf-peer/nrbf-peer";
    const std::string read = Capture("'" + peer + "' read '" + data + "/data.fun' 2>/dev/null", &code);
    if (code != 0) GTEST_SKIP() << "the reference peer cannot run here";
    const nlohmann::json byPeer = nlohmann::json::parse(read);
    for (const char* k : {"stars", "exp", "level", "activeAbility", "ownedAbilities", "totalStars"})
        EXPECT_EQ(byPeer[k], rec[k]) << k;
}

TEST(ShopProgress, AFreshLaunchWritesTheInitialRecordThatThePeerReads) {
    const std::string data = FreshDir("shop-first");
    GameRun r = RunGame({"--seed", "2", "--data-dir", data}, "wait 3\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<nlohmann::json> d = Dumps(r.out);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0]["gameController"]["saves"], 1) << "the shop's restoring of the plain body";
    ASSERT_TRUE(fs::exists(fs::path(data) / "data.fun"));

    int code = -1;
    const std::string peer = std::string(BB_SHARED_DIR) + "/tools/nrbf-peer/nrbf-peer";
    const std::string read = Capture("'" + peer + "' read '" + data + "/data.fun' 2>/dev/null", &code);
    const std::string initial = Capture("'" + peer + "' initial 2>/dev/null", &code);
    if (code != 0 || read.empty()) GTEST_SKIP() << "the reference peer cannot run here";
    nlohmann::json got = nlohmann::json::parse(read), want = nlohmann::json::parse(initial);
    // The launch has already turned the first play into a played one and drawn the three
    // challenges (one of each difficulty, still in their pools) into the empty slots.
    EXPECT_EQ(got["isFirstPlay"], false);
    const char* pools[3] = {"remainingEasyChallenges", "remainingMediumChallenges",
                            "remainingHardChallenges"};
    ASSERT_EQ(got["challenges"].size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const nlohmann::json& c = got["challenges"][static_cast<std::size_t>(i)];
        EXPECT_EQ(c["challengeDifficulty"], i);
        EXPECT_FALSE(c["challengeText"].get<std::string>().empty());
        const nlohmann::json& pool = got[pools[i]];
        EXPECT_NE(std::find(pool.begin(), pool.end(), c["challengeNumber"]), pool.end());
    }
    for (const char* field : {"isFirstPlay", "challenges"}) {
        got.erase(field);
        want.erase(field);
    }
    EXPECT_EQ(got, want);
}

}  // namespace
