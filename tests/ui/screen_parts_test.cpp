// The screens' parts that stand alone: the results table's clock text, ranking and shares, the
// resume circle's overlap test, the sliding and pulsing behaviours and the hold-to-play pulse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/Floating.h"
#include "effects/SizeOscillator.h"
#include "effects/TextSizeOscillator.h"
#include "platform/Object.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "progression/DataController.h"
#include "ui/CircleButtonController.h"
#include "ui/HoldToPlayController.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// Ticks whole frames until `seconds` have passed. Adding 1/60 over and over can end a hair below
// the target; the 1e-9 of slack keeps that from costing an extra frame, so 0.5 s is 30 ticks.
void Play(eng::World& w, double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += kFrame) w.Tick(kFrame);
}

// Hours carry no leading zero and don't roll over into days, so 25 hours read "25:00:00"; 2 * 3600
// + 122 seconds leave 2 minutes and 2 seconds after the hours. A negative time is shown as zero.
TEST(ResultsTable, ToTimeWritesMinutesAndSecondsAndHoursFromOneOn) {
    const std::vector<std::pair<int, std::string>> cases = {{0, "00:00"},
                                                            {65, "01:05"},
                                                            {600, "10:00"},
                                                            {3599, "59:59"},
                                                            {3600, "1:00:00"},
                                                            {2 * 3600 + 122, "2:02:02"},
                                                            {25 * 3600, "25:00:00"},
                                                            {-5, "00:00"}};
    for (auto& [t, text] : cases) EXPECT_EQ(DataController::ToTime(t), text) << t;
}

// A table with its 11 + 11 labels and pictures, as the scene gives them.
struct Table {
    eng::World world;
    DataController* table = nullptr;
    eng::Object* timeMark = nullptr;
    eng::Object* killMark = nullptr;

    // Makes each label and picture a child of the table's object and fills the table's lists in
    // index order. In the label and picture lists the index is a rank, while in enemyImages it is
    // the enemy type.
    Table() {
        eng::Object* o = world.CreateObject("Table");
        table = o->AddComponent<DataController>();
        auto text = [&](const std::string& name) {
            return eng::Ref<eng::Text>(world.CreateObject(name, o)->AddComponent<eng::Text>());
        };
        auto image = [&](const std::string& name) {
            return eng::Ref<eng::UiImage>(world.CreateObject(name, o)->AddComponent<eng::UiImage>());
        };
        table->timeSurvived = text("Time");
        table->totalKills = text("Kills");
        for (int i = 0; i < 11; ++i) {
            table->enemiesKilled.push_back(text("K" + std::to_string(i)));
            table->damageTaken.push_back(text("D" + std::to_string(i)));
            table->enemiesKilledImage.push_back(image("KI" + std::to_string(i)));
            table->damageTakenImage.push_back(image("DI" + std::to_string(i)));
            // The pictures have no image data, only a name, which is enough to follow which type
            // lands on which rank.
            table->enemyImages.emplace_back(nullptr, "type" + std::to_string(i));  // told apart by name
        }
        timeMark = world.CreateObject("TimeRecord", o);
        killMark = world.CreateObject("KillRecord", o);
        table->timeRecord = timeMark;
        table->killRecord = killMark;
    }
    // The kill column as shown, from the first rank down.
    std::vector<std::string> Kills() const {
        std::vector<std::string> out;
        for (auto& t : table->enemiesKilled) out.push_back(t->text);
        return out;
    }
    std::vector<std::string> Shares() const {
        std::vector<std::string> out;
        for (auto& t : table->damageTaken) out.push_back(t->text);
        return out;
    }
    // The picture at each kill (or damage) rank, as the type it shows.
    std::vector<std::string> Pictures(bool damage) const {
        std::vector<std::string> out;
        for (auto& i : damage ? table->damageTakenImage : table->enemiesKilledImage)
            out.push_back(i->sprite.name);
        return out;
    }
};

// Types 2, 5 and 9 tie at 5 kills, so the pictures come as 9, 5, 2, then type 0 with its single
// kill. The types without kills follow by the same tie rule, which puts type 10 fifth. The total
// of 16 is 3 * 5 + 1.
TEST(ResultsTable, KillsRankMostFirstTheHigherTypeFirstAmongEquals) {
    Table t;
    std::vector<std::int32_t> kills(11, 0);
    kills[2] = kills[5] = kills[9] = 5;
    kills[0] = 1;
    // The arguments are the seconds survived, the total kills, the kills and the damage by type,
    // and the record marks, which -1 leaves alone.
    t.table->SetData(125, 16, kills, std::vector<float>(11, 0), -1);
    EXPECT_EQ(t.table->timeSurvived->text, "02:05");
    EXPECT_EQ(t.table->totalKills->text, "16");
    const std::vector<std::string> k = t.Kills();
    EXPECT_EQ(std::vector<std::string>(k.begin(), k.begin() + 5),
              (std::vector<std::string>{"5", "5", "5", "1", "0"}));
    const std::vector<std::string> p = t.Pictures(false);
    EXPECT_EQ(std::vector<std::string>(p.begin(), p.begin() + 5),
              (std::vector<std::string>{"type9", "type5", "type2", "type0", "type10"}));
    // No damage: every share 0%, the pictures from the highest type down.
    EXPECT_EQ(t.Shares(), std::vector<std::string>(11, "0%"));
    EXPECT_EQ(t.Pictures(true).front(), "type10");
    EXPECT_EQ(t.Pictures(true).back(), "type0");
}

// Damage of 1 and 7 makes shares of 12.5% and 87.5%; halves go to the even neighbour, giving 12
// and 88, where rounding halves up would give 13. The first case ranks the 2 of 4 first, as 50%,
// above the two quarters.
TEST(ResultsTable, SharesAreRoundedOneByOneHalvesToEven) {
    struct Case {
        std::vector<float> damage;
        std::vector<std::string> top;
    };
    const std::vector<Case> cases = {
        {{1, 1, 2}, {"50%", "25%", "25%", "0%"}},
        {{1, 7}, {"88%", "12%", "0%"}},
        {{0, 0, 0, 3}, {"100%", "0%"}},
    };
    for (const Case& c : cases) {
        // A table for each case, so no label can keep its text from the case before.
        Table t;
        std::vector<float> damage = c.damage;
        // A case names just its first types; the table has eleven, and the others took no damage.
        damage.resize(11, 0);
        t.table->SetData(0, 0, std::vector<std::int32_t>(11, 0), damage, -1);
        const std::vector<std::string> s = t.Shares();
        // Only the leading ranks are compared. Each case ends with the first zero share, which
        // shows that the types without damage come after the rest.
        EXPECT_EQ(std::vector<std::string>(s.begin(), s.begin() + static_cast<long>(c.top.size())), c.top);
    }
}

// Bit 1 of the value shows the time mark and bit 2 the kill mark, so 3 shows both and 2 the kill
// mark alone.
TEST(ResultsTable, RecordMarksFollowTheirBitsAndMinusOneLeavesThem) {
    Table t;
    const std::vector<std::int32_t> none(11, 0);
    const std::vector<float> nothing(11, 0);
    struct Case {
        int mark;
        bool time, kill;
    };
    for (const Case& c :
         std::vector<Case>{{3, true, true}, {2, false, true}, {1, true, false}, {0, false, false}}) {
        t.table->SetData(0, 0, none, nothing, c.mark);
        EXPECT_EQ(t.timeMark->activeSelf(), c.time) << c.mark;
        EXPECT_EQ(t.killMark->activeSelf(), c.kill) << c.mark;
    }
    // Both marks are switched on first, since the loop ended with them off and -1 would then have
    // nothing to keep.
    t.table->SetData(0, 0, none, nothing, 3);
    t.table->SetData(0, 0, none, nothing, -1);
    EXPECT_TRUE(t.timeMark->activeSelf());
    EXPECT_TRUE(t.killMark->activeSelf());
}

TEST(ResumeCircle, RectanglesThatOnlyShareAnEdgeDoNotOverlap) {
    using C = CircleButtonController;
    // Each rectangle is a position followed by a size. Two of size 100 set 50 apart overlap; set
    // 100 apart they merely touch, which counts as no overlap.
    EXPECT_TRUE(C::Overlaps(0, 0, 100, 100, 50, 50, 100, 100));
    EXPECT_TRUE(C::Overlaps(0, 0, 100, 100, 10, 10, 20, 20));  // one inside the other
    EXPECT_FALSE(C::Overlaps(0, 0, 100, 100, 100, 0, 100, 100));
    EXPECT_FALSE(C::Overlaps(0, 0, 100, 100, 0, 100, 100, 100));
    EXPECT_FALSE(C::Overlaps(0, 0, 100, 100, 300, 300, 10, 10));
}

// The sign starts at 500 with a goal 300 lower and a bump of 40 more: near 160 at 0.6 s, then
// exactly 200 once the second is over. x must stay at 10 throughout.
TEST(FloatingElement, OvershootsByTheBumpThenSettlesOnItsGoalAlsoWithGameTimeStopped) {
    // A scale of 0 stops game time, and the same positions are expected at the same moments, so
    // the slide has to run on real time.
    for (float scale : {1.0f, 0.0f}) {
        eng::World w;
        eng::Object* o = w.CreateObject("Sign");
        o->transform().SetLocalPosition({10, 500, 0});
        auto* f = o->AddComponent<Floating>();
        f->floatTime = 1;
        f->isConstant = true;
        f->constantDirection = {0, -300};
        f->bumpY = -40;
        f->Awake();  // the settings above are the scene's: creation reads them
        w.clock().SetTimeScale(scale);
        f->StartRoutine(f->Float());
        Play(w, 0.6);
        EXPECT_NEAR(o->transform().localPosition().y, 500 - 340, 8) << scale;
        Play(w, 0.45);
        EXPECT_FLOAT_EQ(o->transform().localPosition().y, 200) << scale;
        EXPECT_FLOAT_EQ(o->transform().localPosition().x, 10);
        // The way back has its own length, 0.5 s: halfway it is near 350, between 200 and 500, and
        // at its end exactly on the starting point.
        f->StartRoutine(f->FloatBack(0.5f));
        Play(w, 0.25);
        EXPECT_NEAR(o->transform().localPosition().y, 350, 8);
        Play(w, 0.3);
        EXPECT_FLOAT_EQ(o->transform().localPosition().y, 500);
    }
}

// From 0.75 to 1 the halfway scale is 0.875. The later checks come 0.05 s after each turn, when
// the scale has already started the other way, and the tolerances allow for that.
TEST(Pulses, TextGrowsToItsTopInASecondAndShrinksBackInAnother) {
    eng::World w;
    eng::Object* o = w.CreateObject("Label");
    o->transform().SetLocalScale({0.75f, 0.75f, 1});
    o->AddComponent<TextSizeOscillator>();
    Play(w, 0.5);
    EXPECT_NEAR(o->transform().localScale().x, 0.875f, 0.02f);
    Play(w, 0.55);
    EXPECT_NEAR(o->transform().localScale().x, 1.0f, 0.02f);
    Play(w, 1.0);
    EXPECT_NEAR(o->transform().localScale().x, 0.75f, 0.03f);
}

// oscillationTime is the length of one half: the top is reached at 0.5 s, the object is still
// there at 0.9 s and gone by 1.1 s.
TEST(Pulses, AOneShotSizeOscillatorRemovesItsObjectAfterBothHalves) {
    eng::World w;
    eng::Object* o = w.CreateObject("Pop");
    auto* s = o->AddComponent<SizeOscillator>();
    // The settings are in place before the first tick runs the pulse.
    s->startsize = {1, 1, 1};
    s->goalsize = {2, 2, 1};
    s->oscillationTime = 0.5f;
    // After the removal `o` must not be used; the Ref turns false instead and can still be asked.
    eng::Ref<eng::Object> alive(o);
    Play(w, 0.5);
    EXPECT_NEAR(o->transform().localScale().x, 2, 0.05f);
    Play(w, 0.4);
    EXPECT_TRUE(alive);
    Play(w, 0.2);
    EXPECT_FALSE(alive);
}

// One rise or fall takes a second, so alpha is 0.5 both half a second in, rising, and at 1.5 s,
// falling.
TEST(HoldToPlay, ThePulseRisesAndFallsAndStopsInvisibleAtOnce) {
    eng::World w;
    eng::Object* o = w.CreateObject("Hold");
    auto* text = o->AddComponent<eng::Text>();
    auto* h = o->AddComponent<HoldToPlayController>();
    h->Awake();
    h->SetFade(true, true);
    EXPECT_EQ(text->text, "Hold to play");
    Play(w, 0.5);
    EXPECT_NEAR(text->color.a, 0.5f, 0.05f);
    Play(w, 1.0);
    EXPECT_NEAR(text->color.a, 0.5f, 0.05f);  // falling again
    // Alpha has to be 0 straight after the call, with no tick between; the tick that follows
    // checks that the pulse doesn't write a visible alpha once more.
    h->SetFade(false, false);
    EXPECT_EQ(text->color.a, 0);
    w.Tick(kFrame);
    EXPECT_FALSE(h->isFading);
    EXPECT_EQ(text->color.a, 0);
    // Abandoned gestures count up to two; a fresh start resets them.
    h->SetFade(true, false);
    h->SetFade(false, false);
    // Counting the stop further up, this is the third one, yet the count stands at 2.
    h->SetFade(false, false);
    EXPECT_EQ(h->abandoned, 2);
    // The second argument marks the fresh start; the call above that passed false there did not
    // clear the count.
    h->SetFade(true, true);
    EXPECT_EQ(h->abandoned, 0);
}

}  // namespace
