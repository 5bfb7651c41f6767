// The animator: states and triggers, exit times, speed, events and keyframes.
#include <gtest/gtest.h>

#include "platform/anim/AnimatorSystem.h"
#include "platform/anim/anim_fixture.h"

using namespace eng;
using animtest::Figure;

namespace {

// The enemy-like graph the game's controllers will have: every game trigger has a way in.
const char* kEnemy = R"({
  "default": "Idle",
  "clips": {
    "loop1": {"length": 1, "loop": true},
    "once": {"length": 0.5}
  },
  "states": {
    "Idle": {"clip": "loop1"}, "Run": {"clip": "loop1"}, "Attack": {"clip": "once"},
    "Escape": {"clip": "loop1"}, "Climb": {"clip": "loop1"}, "Catch": {"clip": "once"},
    "Stop": {"clip": "loop1"}
  },
  "transitions": [
    {"from": "Idle", "to": "Run", "trigger": "Run"},
    {"from": "Run", "to": "Attack", "trigger": "Attack"},
    {"from": "Run", "to": "Climb", "trigger": "Climb"},
    {"from": "Climb", "to": "Catch", "trigger": "Catch"},
    {"from": "Attack", "to": "Run", "exitTime": 1},
    {"from": "Catch", "to": "Run", "trigger": "Run", "exitTime": 1},
    {"from": "any", "to": "Escape", "trigger": "Escape"},
    {"from": "any", "to": "Stop", "trigger": "Stop"},
    {"from": "Stop", "to": "Idle", "trigger": "Wave"}
  ]
})";

}  // namespace

// Figure builds nothing until Start is called, so each test chooses its own controller. Tests that
// run a table of speeds or steps leave the fixture's world alone and make a new one for each row.
class AnimTransitions : public Figure {};

TEST_F(AnimTransitions, TriggersMoveBetweenStates) {
    struct Case {
        const char* from;
        const char* trigger;
        const char* to;
        bool triggerLeftSet;  // not used by any way out of `from`: it waits
    };
    const Case cases[] = {
        {"Idle", "Run", "Run", false},
        {"Run", "Attack", "Attack", false},
        {"Run", "Climb", "Climb", false},
        {"Climb", "Catch", "Catch", false},
        {"Idle", "Escape", "Escape", false},
        {"Attack", "Escape", "Escape", false},
        {"Escape", "Stop", "Stop", false},
        {"Stop", "Wave", "Idle", false},
        {"Idle", "Attack", "Idle", true},
        {"Escape", "Escape", "Escape", true},  // any-state ways never lead back in
        {"Catch", "Run", "Catch", true},       // waits for its exit time
    };
    // One animator serves all the rows, so each row has to put the state and the triggers back
    // itself.
    Start(kEnemy);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " + " + c.trigger);
        ASSERT_TRUE(animator->Play(c.from));
        // Rows that leave their trigger set would spoil later ones. After "Escape + Escape" the
        // Escape trigger is still set, and without this loop the next row's Catch would leave
        // through the any-state way to Escape instead of staying.
        for (const char* t : {"Run", "Attack", "Escape", "Climb", "Catch", "Stop", "Wave"})
            animator->ResetTrigger(t);
        animator->SetTrigger(c.trigger);
        Frames(1);
        EXPECT_EQ(animator->currentStateName(), c.to);
        // A trigger is cleared by the transition that uses it, so one that is still set shows that
        // no transition took it.
        EXPECT_EQ(animator->GetTrigger(c.trigger), c.triggerLeftSet);
    }
}

TEST_F(AnimTransitions, ATriggerWaitsUntilUsedOrReset) {
    Start(kEnemy);
    // Set where nothing uses it, it fires as soon as a state that can use it is reached...
    animator->SetTrigger("Attack");
    // Idle has no way out on Attack, so these frames neither use the trigger nor let it expire.
    Frames(5);
    EXPECT_EQ(animator->currentStateName(), "Idle");
    animator->SetTrigger("Run");
    Frames(1);
    // Both transitions are taken in a single 20 ms frame: a new state's ways out are looked at in
    // the same step, not one frame later.
    EXPECT_EQ(animator->currentStateName(), "Attack") << "Run, then the waiting Attack, in one frame";
    // ...unless it was reset in between.
    ASSERT_TRUE(animator->Play("Idle"));
    animator->SetTrigger("Attack");
    // A frame in Idle with Attack set, so the reset that follows acts on a trigger that has
    // already waited through an update.
    Frames(1);
    animator->ResetTrigger("Attack");
    animator->SetTrigger("Run");
    Frames(1);
    EXPECT_EQ(animator->currentStateName(), "Run");
    EXPECT_FALSE(animator->GetTrigger("Attack"));
    // Names the controller does not know are ignored.
    animator->SetTrigger("Dance");
    EXPECT_FALSE(animator->GetTrigger("Dance"));
}

TEST_F(AnimTransitions, ExitTimeCarriesTheRestOfTheStepIntoTheNextState) {
    Start(kEnemy);
    ASSERT_TRUE(animator->Play("Attack"));  // 0.5 s, then Run at exit time 1
    // Advance is called directly instead of ticking the world, so the test decides exactly where
    // each step ends: 0.45 s of a 0.5 s clip is 0.9.
    animator->Advance(0.45f);
    EXPECT_EQ(animator->currentStateName(), "Attack");
    EXPECT_NEAR(animator->normalizedTime(), 0.9, 1e-5);
    animator->Advance(0.3f);  // 0.05 s to the end of Attack, 0.25 s into Run
    EXPECT_EQ(animator->currentStateName(), "Run");
    EXPECT_NEAR(animator->normalizedTime(), 0.25, 1e-5);

    // With a trigger as well, the exit time is a floor: the trigger set early waits for it.
    ASSERT_TRUE(animator->Play("Catch"));
    animator->SetTrigger("Run");
    animator->Advance(0.4f);
    EXPECT_EQ(animator->currentStateName(), "Catch");
    // 0.1 s finishes Catch and the remaining 0.1 s is played in Run, whose clip is 1 s long, hence
    // 0.1 below. The trigger set 0.4 s earlier was kept for that moment.
    animator->Advance(0.2f);
    EXPECT_EQ(animator->currentStateName(), "Run");
    EXPECT_NEAR(animator->normalizedTime(), 0.1, 1e-5);
}

TEST_F(AnimTransitions, SpeedScalesTimeAndGameTimeDrivesIt) {
    struct Case {
        const char* name;
        float speed;
        float timeScale;
        bool unscaled;
        // The count is 0.5 s divided by the clip time per frame, rounded up. At speed 2 a frame is
        // worth 40 ms, so 12 frames reach 0.48 s and the 13th passes the end. At half speed or
        // half time scale a frame is worth 10 ms, which gives 50.
        int framesInAttack;  // frames of 20 ms before Attack (0.5 s of clip) gives way
    };
    const Case cases[] = {
        {"normal", 1, 1, false, 25},
        {"twice as fast", 2, 1, false, 13},
        {"half speed", 0.5f, 1, false, 50},
        {"slow motion", 1, 0.5f, false, 50},
        {"menus on real time ignore the scale", 1, 0.25f, true, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each row, because the time scale belongs to the world's clock and would
        // carry over to the next row.
        World w;
        w.clock().SetTimeScale(c.timeScale);
        auto ctl = animtest::Controller(kEnemy);
        Object* o = w.CreateObject("E");
        auto* a = o->AddComponent<Animator>();
        a->SetController(&ctl);
        a->speed = c.speed;
        a->unscaledTime = c.unscaled;
        a->Play("Attack");
        // Stops one frame short: in the normal row 24 frames make 0.48 s, so Attack must still be
        // playing.
        for (int i = 0; i < c.framesInAttack - 1; ++i) w.Tick(0.02);
        EXPECT_EQ(a->currentStateName(), "Attack");
        w.Tick(0.02);
        // Twenty-five additions of 0.02 may come out a hair below 0.5. This tiny tick carries the
        // time over the end without hiding an error of a whole frame.
        w.Tick(0.0001);
        EXPECT_EQ(a->currentStateName(), "Run");
    }
    // Stopped game time holds everything, triggers included.
    World w;
    w.clock().SetTimeScale(0);
    auto ctl = animtest::Controller(kEnemy);
    auto* a = w.CreateObject("E")->AddComponent<Animator>();
    a->SetController(&ctl);
    a->Play("Attack");
    // Four seconds of real time, eight times the length of the clip, so any leak of unscaled time
    // would show.
    for (int i = 0; i < 200; ++i) w.Tick(0.02);
    EXPECT_EQ(a->currentStateName(), "Attack");
    // Compared exactly: with a scale of 0 nothing at all may be added, not even a rounding error.
    EXPECT_EQ(a->normalizedTime(), 0);
    EXPECT_NE(w.GetSystem<AnimatorSystem>(), nullptr) << "made on first use";
}

// These tests read the EventLog that sits beside the animator. It notes the animator's state and
// time during the callback, so the order of events and the moment they fire can both be checked.
class AnimEvents : public Figure {};

// "Swing" loops over 1 s with events at 0 (entry and every loop), 0.25 and 0.75.
const char* kSwing = R"({
  "default": "Swing",
  "states": {"Swing": {"clip": {"length": 1, "loop": true,
      "events": [{"time": 0.75, "name": "B"}, {"time": 0.25, "name": "A"}, {"time": 0, "name": "Top"}]}}}
})";

TEST_F(AnimEvents, EachFiresOncePerPassHoweverTheTimeIsCut) {
    struct Case {
        const char* name;
        float speed;
        std::vector<float> steps;  // animator Advance calls, seconds
    };
    // 2.5 s of a 1 s loop cross 0, 0.25, 0.75, 1, 1.25, 1.75, 2 and 2.25; the next event, at 2.75,
    // is out of reach. The controller lists its events from last to first, so this order also
    // shows that they fire by time and not as written.
    const std::vector<std::string> twoAndAHalfPasses = {"Top", "A", "B", "Top", "A", "B", "Top", "A"};
    // The steps of each row, multiplied by its speed, add up to 2.5 s of clip: at speed 2, four
    // steps of 0.3 and one of 0.05 make 1.25 s, doubled. The row landing on the events uses
    // quarters and halves, which are exact in binary. A step therefore ends precisely on an event
    // or on the loop's end, where a careless range check would fire it twice or not at all.
    const Case cases[] = {
        {"small steps", 1, std::vector<float>(125, 0.02f)},
        {"one huge step", 1, {2.5f}},
        {"steps landing on the events", 1, {0.25f, 0.5f, 0.25f, 0.25f, 0.5f, 0.25f, 0.5f}},
        {"speed 2, half the time", 2, std::vector<float>(125, 0.01f)},
        {"speed 2, big steps", 2, {0.3f, 0.3f, 0.3f, 0.3f, 0.05f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        auto ctl = animtest::Controller(kSwing);
        Object* o = w.CreateObject("F");
        // The log is added before the controller is set, so the event at time 0 is heard however
        // early it fires.
        auto* log = o->AddComponent<animtest::EventLog>();
        auto* a = o->AddComponent<Animator>();
        a->SetController(&ctl);
        a->speed = c.speed;
        for (float s : c.steps) a->Advance(s);
        EXPECT_EQ(log->Names(), twoAndAHalfPasses);
    }
}

TEST_F(AnimEvents, FireAtTheirTimeInFrames) {
    Start(kSwing);
    // The 13th frame goes from 0.24 to 0.26 s and is the one that crosses A.
    Frames(13);  // 0.26 s: Top (at 0) and A (at 0.25) by now, B not yet
    EXPECT_EQ(events->Names(), (std::vector<std::string>{"Top", "A"}));
    ASSERT_EQ(events->heard.size(), 2u);
    // Heard in the frame that crossed 0.25 s; the handler reads the event's own time.
    EXPECT_NEAR(events->heard[1].normalized, 0.25, 1e-6);
    // After the frame the time is where the step ended, 0.26, although the handler saw 0.25 while
    // it ran.
    EXPECT_NEAR(animator->normalizedTime(), 0.26, 1e-4);
    // 38 frames in all, and the last one crosses 0.75 s, where B sits.
    Frames(25);  // 0.76 s
    EXPECT_EQ(events->Names().back(), "B");
}

TEST_F(AnimEvents, AnEventAtTheEndStillFiresWhenItsExitTimeTakesTheState) {
    Start(R"({
      "default": "Strike",
      "states": {
        "Strike": {"clip": {"length": 0.5, "events": [{"time": 0.5, "name": "Hit"}]}},
        "Recover": {"clip": {"length": 1, "events": [{"time": 0, "name": "Back"}]}}
      },
      "transitions": [{"from": "Strike", "to": "Recover", "exitTime": 1}]
    })");
    animator->Advance(2.0f);  // far past both
    ASSERT_EQ(events->Names(), (std::vector<std::string>{"Hit", "Back"}));
    // The event and the exit time fall on the same instant. The event has to go first, while
    // Strike is still the current state, or a hit on the last frame of an attack would be lost or
    // credited to Recover.
    EXPECT_EQ(events->heard[0].state, "Strike");
    EXPECT_EQ(events->heard[1].state, "Recover");
    animator->Advance(2.0f);
    EXPECT_EQ(events->heard.size(), 2u) << "a clip that does not loop fires once";
}

TEST_F(AnimEvents, AHandlerMayMoveTheAnimatorOn) {
    // An attack step that ends the attack from its own event: the rest of the step is not
    // played in the old state, and nothing fires twice.
    Start(R"({
      "default": "Windup",
      "states": {
        "Windup": {"clip": {"length": 1, "loop": true,
                            "events": [{"time": 0.5, "name": "Go"}, {"time": 0.9, "name": "Late"}]}},
        "Strike": {"clip": {"length": 1}}
      },
      "transitions": [{"from": "Windup", "to": "Strike", "trigger": "Strike"}]
    })");
    // The log stores the event before it calls this handler, so Go is recorded even though Play
    // changes the state at once.
    events->onEvent = [&](std::string_view n) {
        if (n == "Go") animator->Play("Strike");
    };
    animator->Advance(3.0f);
    // Three seconds would have been enough for Late and for two more passes of Windup. Their
    // absence shows that the step stops walking the old clip as soon as the handler has moved on.
    EXPECT_EQ(events->Names(), (std::vector<std::string>{"Go"}));
    EXPECT_EQ(animator->currentStateName(), "Strike");

    // Or take its controller away altogether.
    ASSERT_TRUE(animator->Play("Windup"));
    // The harder case: the controller whose clip is being walked is taken away in the middle of
    // the step, so the animator must not touch that clip once the handler returns.
    events->onEvent = [&](std::string_view) { animator->SetController(nullptr); };
    animator->Advance(3.0f);
    EXPECT_EQ(animator->currentStateName(), "");
    // Without a controller a step does nothing. The count of two below is one Go from each half of
    // the test.
    animator->Advance(1.0f);
    EXPECT_EQ(events->heard.size(), 2u);
}

// These tests look at what the tracks write to the figure: transforms of the children, the active
// flag, and the sprite and colour calls received by the look on Face.
class AnimKeyframes : public Figure {};

TEST_F(AnimKeyframes, PositionAndRotationBetweenKeys) {
    struct Case {
        const char* interp;
        float at;
        Vec2 position;
        float rotation;
    };
    // Smooth eases by 3u² - 2u³ between two keys. At 0.125 s u is 0.25, which eases to 0.15625,
    // and that share of (5, 10) and 90 gives 0.78125, 1.5625 and 14.0625. Step holds the earlier
    // key up to the next key's time and switches exactly on it. At 1 s the clip, which does not
    // loop, keeps its last key instead of starting over.
    const Case cases[] = {
        {"linear", 0, {0, 0}, 0},      {"linear", 0.25f, {2.5f, 5}, 45},
        {"linear", 0.5f, {5, 10}, 90}, {"linear", 0.75f, {7.5f, 15}, 45},
        {"linear", 1, {10, 20}, 0},    {"smooth", 0.125f, {0.78125f, 1.5625f}, 14.0625f},
        {"step", 0.49f, {0, 0}, 0},    {"step", 0.5f, {5, 10}, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.interp) + " at " + std::to_string(c.at));
        World w;
        std::string json = R"({"default": "S", "states": {"S": {"clip": {"length": 1, "tracks": [
            {"path": "Body/Arm", "property": "position", "interp": "INTERP",
             "keys": [[0, [0, 0]], [0.5, [5, 10]], [1, [10, 20]]]},
            {"path": "Body", "property": "rotation", "interp": "INTERP",
             "keys": [[0, 0], [0.5, 90], [1, 0]]}]}}}})";
        // Fills in both tracks, one per pass. The 6 is the length of the placeholder, and the loop
        // ends because none of the inserted names contains it.
        for (auto p = json.find("INTERP"); p != std::string::npos; p = json.find("INTERP"))
            json.replace(p, 6, c.interp);
        auto ctl = animtest::Controller(json);
        Object* root = w.CreateObject("F");
        Object* body = w.CreateObject("Body", root);
        Object* arm = w.CreateObject("Arm", body);
        // Depth and facing get values that no track mentions, so the checks below can tell whether
        // animating x, y and the z angle disturbs them.
        arm->transform().SetLocalPosition({0, 0, 3});
        body->transform().SetLocalEulerAngles({0, 180, 0});  // facing left stays
        auto* a = root->AddComponent<Animator>();
        a->SetController(&ctl);
        // In the rows at time 0 this step has no length, and the first key must be in place all
        // the same.
        a->Advance(c.at);
        Vec3 p = arm->transform().localPosition();
        EXPECT_NEAR(p.x, c.position.x, 1e-4);
        EXPECT_NEAR(p.y, c.position.y, 1e-4);
        EXPECT_EQ(p.z, 3) << "two numbers leave the depth alone";
        Vec3 e = body->transform().localEulerAngles();
        EXPECT_NEAR(e.z, c.rotation, 1e-3);
        EXPECT_EQ(e.y, 180);
    }
}

TEST_F(AnimKeyframes, LooksActiveAndScale) {
    Start(R"({"default": "Blink", "states": {"Blink": {"clip": {"length": 1, "loop": true, "tracks": [
        {"path": "Face", "property": "sprite", "keys": [[0, "eyes_open"], [0.9, "eyes_shut"]]},
        {"path": "Face", "property": "color", "keys": [[0, "#ffffff"], [1, [1, 0, 0, 0]]]},
        {"path": "Body/Arm", "property": "active", "keys": [[0, true], [0.5, false]]},
        {"path": ".", "property": "scale", "keys": [[0, 1], [1, 3]]}]}}}})");
    EXPECT_EQ(look->sprites, (std::vector<std::string>{"eyes_open"})) << "posed when it starts";
    Frames(25);  // 0.5 s
    EXPECT_FALSE(arm->activeSelf());
    // Halfway from white to [1, 0, 0, 0]. An alpha of 0.5 also shows that a colour written with
    // six digits starts out opaque.
    EXPECT_NEAR(look->color.g, 0.5f, 1e-4);
    EXPECT_NEAR(look->color.a, 0.5f, 1e-4);
    // One number in a scale key drives x and y together, here halfway from 1 to 3, and leaves z at
    // 1.
    EXPECT_NEAR(root->transform().localScale().x, 2, 1e-4);
    EXPECT_NEAR(root->transform().localScale().y, 2, 1e-4);
    EXPECT_EQ(root->transform().localScale().z, 1);
    Frames(22);  // 0.94 s
    EXPECT_EQ(look->sprites.back(), "eyes_shut");
    Frames(8);  // 1.1 s: open again on the next pass
    EXPECT_EQ(look->sprites, (std::vector<std::string>{"eyes_open", "eyes_shut", "eyes_open"}))
        << "a sprite is set when its key changes, not every frame";
    // At 0.1 s into the second pass the key at 0 applies again, so the arm that was hidden at 0.5
    // s is back.
    EXPECT_TRUE(arm->activeSelf());
}

TEST_F(AnimKeyframes, ACrossFadeBlendsFromWhereThingsAre) {
    Start(R"({"default": "Low", "clips": {
        "low": {"length": 1, "loop": true, "tracks": [
            {"path": "Body", "property": "position", "keys": [[0, [0, 0]]]},
            {"path": "Body", "property": "rotation", "keys": [[0, 350]]}]},
        "high": {"length": 1, "loop": true, "tracks": [
            {"path": "Body", "property": "position", "keys": [[0, [0, 10]]]},
            {"path": "Body", "property": "rotation", "keys": [[0, 10]]}]}},
      "states": {"Low": {"clip": "low"}, "High": {"clip": "high"}},
      "transitions": [{"from": "Low", "to": "High", "trigger": "Up", "duration": 0.2}]})");
    animator->Advance(0.1f);
    animator->SetTrigger("Up");
    // The fade starts at the beginning of this step, so 0.1 s of its 0.2 s are done and each value
    // is halfway. Blending the plain numbers 350 and 10 would give 180 and swing the body right
    // round; the short way passes through 360.
    animator->Advance(0.1f);
    EXPECT_TRUE(animator->isInTransition());
    EXPECT_NEAR(body->transform().localPosition().y, 5, 1e-4);
    EXPECT_NEAR(body->transform().localEulerAngles().z, 360, 1e-3) << "the short way round, 350 to 10";
    // Completes the 0.2 s, after which High alone sets the pose.
    animator->Advance(0.1f);
    EXPECT_FALSE(animator->isInTransition());
    EXPECT_NEAR(body->transform().localPosition().y, 10, 1e-4);
}

TEST_F(AnimKeyframes, CopiesAnimateOnTheirOwn) {
    Start(kSwing);
    root->SetActive(false);  // a prototype-like original
    // The copies are made while the original is inactive, and nobody calls SetController on them,
    // so the controller has to come along with the copy.
    Object* a = world.Instantiate(*root);
    Object* b = world.Instantiate(*root);
    a->SetActive(true);
    Frames(10);
    b->SetActive(true);
    Frames(5);
    // This copy ran for all 15 frames, 0.3 s; the other joined for the last 5, 0.1 s. Time shared
    // through the controller would make the two equal.
    EXPECT_NEAR(a->GetComponent<Animator>()->normalizedTime(), 0.3, 1e-4);
    EXPECT_NEAR(b->GetComponent<Animator>()->normalizedTime(), 0.1, 1e-4);
    EXPECT_EQ(animator->normalizedTime(), 0) << "the inactive original does not move";
}
