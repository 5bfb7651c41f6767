// Which element the finger lands on: topmost first, hidden and see-through ones ignored, and
// the events that reach the element (or the button around it) from mouse and touch input.
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui_fixture.h"

using namespace eng;
using namespace uitest;

namespace {

// Writes each pointer hook it gets as "Object.Hook".
struct PointerLog : Component {
    // Unset until the fixture points it at its own list, and hooks that arrive before that are
    // dropped. Several elements can share one list, which keeps the order of events across them.
    std::vector<std::string>* log = nullptr;
    void Note(const char* hook) {
        if (log) log->push_back(object().name() + "." + hook);
    }
    void OnPointerDown(const PointerEvent&) override { Note("Down"); }
    void OnPointerUp(const PointerEvent&) override { Note("Up"); }
    void OnPointerClick(const PointerEvent&) override { Note("Click"); }
};

// All elements are 200 x 200 squares centred on the window's centre unless moved.
class HitTesting : public UiFixture {
protected:
    // At this window size one canvas unit is one pixel, so the offsets given to Square add
    // directly to the centre (960, 540).
    void SetUp() override { SetWindow(1920, 1080); }
    // The position is the offset of the square's centre from its parent's centre: {400, 0} on a
    // canvas covers x 1260..1460 and y 440..640.
    Object* Square(const std::string& name, Object* parent, Vec2 position = {0, 0}) {
        return MakeImage(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, {200, 200});
    }
    // A miss becomes "-", so a case can expect nothing in the same way as it expects a name.
    std::string HitName(Vec2 p) {
        Object* o = UiSystem::Of(world).HitTest(p);
        return o ? o->name() : "-";
    }
    const Vec2 kCentre{960, 540};
};

// One scene is changed step by step. Front and Back both cover x 860..1060, while Child, shifted
// by 50, covers 910..1110 and so sticks out of both on the right, where x = 1070 meets Child
// alone.
TEST_F(HitTesting, TopmostFirstAndOnlyWhatTheFingerCanHit) {
    Object* low = MakeCanvas("Low", 0);
    Object* back = Square("Back", low);
    Object* front = Square("Front", low);  // later sibling: on top of Back
    Object* child = Square("Child", back, {50, 0});
    Object* high = MakeCanvas("High", 3);
    Object* popup = Square("Popup", high, {400, 0});
    struct Case {
        const char* what;
        // Run just before the hit is tested. Its effect stays for all later cases, so the order of
        // the table matters.
        std::function<void()> change;
        Vec2 at;
        const char* hit;
    };
    const Case cases[] = {
        {"later sibling over earlier one and its child", [] {}, kCentre, "Front"},
        {"higher canvas over the lower one", [] {}, {1360, 540}, "Popup"},
        {"nothing there", [] {}, {100, 100}, "-"},
        {"an inactive element is skipped", [&] { front->SetActive(false); }, kCentre, "Child"},
        {"a child over its parent", [] {}, {1070, 540}, "Child"},
        {"see-through (no raycast target)", [&] { child->GetComponent<UiImage>()->raycastTarget = false; },
         kCentre, "Back"},
        {"a switched-off graphic", [&] { back->GetComponent<UiImage>()->SetEnabled(false); }, kCentre, "-"},
        {"a higher canvas's element over everything",
         [&] {
             // Moves Popup from x = 1360 to the centre, above the elements of the Low canvas.
             popup->GetComponent<RectTransform>()->SetAnchoredPosition({0, 0});
         },
         kCentre, "Popup"},
        {"a switched-off canvas", [&] { high->GetComponent<Canvas>()->SetEnabled(false); }, kCentre, "-"},
        {"the canvas order decides, not the order of making",
         [&] {
             // The canvas must be on again here, otherwise Popup would be missed for being off and
             // not for its order of -1, below Low's 0. Back is switched on too, as Front is still
             // inactive and Child still see-through.
             high->GetComponent<Canvas>()->SetEnabled(true);
             high->GetComponent<Canvas>()->sortingOrder = -1;
             back->GetComponent<UiImage>()->SetEnabled(true);
         },
         kCentre, "Back"},
        {"a hidden canvas", [&] { low->SetActive(false); }, kCentre, "Popup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        world.Tick(0.02);
        EXPECT_EQ(HitName(c.at), c.hit);
    }
}

TEST_F(HitTesting, EventsGoToTheNearestButtonAbove) {
    Object* canvas = MakeCanvas("Canvas");
    Object* button = Square("Button", canvas);
    button->AddComponent<Button>();
    // The label has no handler of its own, so its events climb to the parent that carries the
    // Button.
    Object* label = world.CreateObject("Label", button);
    label->AddComponent<Text>()->text = "Play";
    Object* plain = Square("Plain", canvas, {500, 0});
    Object* icon = Square("Icon", plain);
    EXPECT_EQ(UiSystem::EventTarget(label), button);
    EXPECT_EQ(UiSystem::EventTarget(button), button);
    EXPECT_EQ(UiSystem::EventTarget(icon), icon);  // nothing takes it above: the element itself
    // A disabled Button no longer takes events, so the search from the label finds no taker and
    // falls back to the label.
    button->GetComponent<Button>()->SetEnabled(false);
    EXPECT_EQ(UiSystem::EventTarget(label), label);
    EXPECT_EQ(UiSystem::EventTarget(nullptr), nullptr);
}

class PointerEvents : public HitTesting {
protected:
    void SetUp() override {
        HitTesting::SetUp();
        Object* canvas = MakeCanvas("Canvas");
        target = Square("Target", canvas);
        // Target and Elsewhere write to the same list, so an event sent to the wrong one shows up
        // in the expectations.
        target->AddComponent<PointerLog>()->log = &log;
        Square("Elsewhere", canvas, {600, 0})->AddComponent<PointerLog>()->log = &log;
        world.Tick(0.02);
    }
    // One call is one frame: it queues either a press or a release and then ticks. A press and its
    // release made this way always fall in different frames.
    void Mouse(bool down, Vec2 p) {
        world.input().QueueFinger(down, !down, p);
        world.Tick(0.02);
    }
    // Empties the list as it returns it, so each expectation sees just the events since the
    // previous call.
    std::vector<std::string> Take() { return std::exchange(log, {}); }
    Object* target = nullptr;
    std::vector<std::string> log;
    // The middle of the Elsewhere square, 960 + 600, which covers x 1460..1660 and does not touch
    // Target.
    const Vec2 kElsewhere{1560, 540};
};

TEST_F(PointerEvents, PressReleaseAndClickFromTheMouse) {
    using V = std::vector<std::string>;
    Mouse(true, kCentre);
    EXPECT_EQ(Take(), (V{"Target.Down"}));
    EXPECT_EQ(UiSystem::Of(world).pressedObject(), target);
    world.Tick(0.02);  // held: nothing more
    EXPECT_TRUE(Take().empty());
    Mouse(false, kCentre);
    EXPECT_EQ(Take(), (V{"Target.Up", "Target.Click"}));

    // Released elsewhere: the pressed element hears the release but gets no click.
    Mouse(true, kCentre);
    Mouse(false, kElsewhere);
    EXPECT_EQ(Take(), (V{"Target.Down", "Target.Up"}));
    // Pressed elsewhere and released on it: no click for either.
    Mouse(true, kElsewhere);
    Mouse(false, kCentre);
    EXPECT_EQ(Take(), (V{"Elsewhere.Down", "Elsewhere.Up"}));
    // A press on nothing, released on the element.
    Mouse(true, {10, 10});
    // Without a press there is no pressed element, so even the release goes unreported.
    Mouse(false, kCentre);
    EXPECT_TRUE(Take().empty());
}

TEST_F(PointerEvents, ATapBetweenTwoFramesStillClicks) {
    using V = std::vector<std::string>;
    // Both are queued before a single tick, so the press and the release must be handled within
    // one frame, in order.
    world.input().QueueFinger(true, false, kCentre);
    world.input().QueueFinger(false, true, kCentre);
    world.Tick(0.02);
    EXPECT_EQ(Take(), (V{"Target.Down", "Target.Up", "Target.Click"}));

    world.input().SetIsPhone(true);
    world.input().QueueFinger(true, false, kCentre);
    world.input().QueueFinger(false, true, kCentre);
    world.Tick(0.02);
    EXPECT_EQ(Take(), (V{"Target.Down", "Target.Up", "Target.Click"}));
    world.Tick(0.02);  // the ended touch is gone: no second tap
    EXPECT_TRUE(Take().empty());
}

TEST_F(PointerEvents, PhonesUseTheFirstTouchAndFollowItsFinger) {
    using V = std::vector<std::string>;
    Input& in = world.input();
    in.SetIsPhone(true);
    // The touch that begins first becomes the pointer, and its id, 7, ties the later phases to it.
    in.QueueTouch(7, Touch::Phase::Began, kCentre);
    world.Tick(0.02);
    EXPECT_EQ(Take(), (V{"Target.Down"}));
    in.QueueTouch(8, Touch::Phase::Began, kElsewhere);  // a second finger is not the pointer
    world.Tick(0.02);
    EXPECT_TRUE(Take().empty());
    // Lifting the second finger must not release Target, which finger 7 still holds.
    in.QueueTouch(8, Touch::Phase::Ended, kElsewhere);
    world.Tick(0.02);
    EXPECT_TRUE(Take().empty());
    // The log is not read after this tick, so the final expectation also shows that the move
    // itself reports nothing.
    in.QueueTouch(7, Touch::Phase::Moved, {1000, 560});  // still on the target
    world.Tick(0.02);
    in.QueueTouch(7, Touch::Phase::Ended, {1000, 560});
    world.Tick(0.02);
    EXPECT_EQ(Take(), (V{"Target.Up", "Target.Click"}));
}

TEST_F(PointerEvents, ATargetThatGoesAwayMeanwhileGetsNothingMore) {
    using V = std::vector<std::string>;
    Mouse(true, kCentre);
    EXPECT_EQ(Take(), (V{"Target.Down"}));
    // Deactivated while held: the release that follows brings neither Up nor Click.
    target->SetActive(false);
    Mouse(false, kCentre);
    EXPECT_TRUE(Take().empty());

    target->SetActive(true);
    Mouse(true, kCentre);
    // Destroyed while held. The log is read only after the release, so the lone Down shows that
    // nothing followed it, and the pressed object must read as null instead of pointing at the
    // destroyed element.
    world.Destroy(target);
    world.Tick(0.02);
    Mouse(false, kCentre);
    EXPECT_EQ(Take(), (V{"Target.Down"}));
    EXPECT_EQ(UiSystem::Of(world).pressedObject(), nullptr);
}

TEST_F(PointerEvents, AnElementOnTopBlocksTheOnesBelow) {
    using V = std::vector<std::string>;
    // Made last, so it lies over Target. It is a sibling and not a child, so events it catches do
    // not climb to Target.
    Object* filter = Square("Filter", world.Find("Canvas"));  // no handler of its own
    filter->GetComponent<UiImage>()->color.a = 0;             // even when invisible
    Mouse(true, kCentre);
    Mouse(false, kCentre);
    EXPECT_TRUE(Take().empty());
    filter->GetComponent<UiImage>()->raycastTarget = false;  // now the finger passes through
    Mouse(true, kCentre);
    Mouse(false, kCentre);
    EXPECT_EQ(Take(), (V{"Target.Down", "Target.Up", "Target.Click"}));
}

}  // namespace
