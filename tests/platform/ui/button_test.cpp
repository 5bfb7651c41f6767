// Buttons: a click is a press and a release on the button while it is interactable; the look
// follows; handlers stay safe when their owners, or the button, go away.
#include "platform/ui/Button.h"

#include <sstream>
#include <string>

#include "app/ScriptDriver.h"
#include "ui_fixture.h"

using namespace eng;
using namespace uitest;

namespace {

class Buttons : public UiFixture {
protected:
    void SetUp() override {
        SetWindow(1920, 1080);
        canvas = MakeCanvas("Canvas");
        play =
            MakeImage("Play", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 100}, {0.2f, 0.4f, 0.8f, 1});
        button = play->AddComponent<Button>();
        button->onClick.Add([this] { ++clicks; });
        world.Tick(0.02);
    }
    void Finger(bool down, Vec2 p) {
        world.input().QueueFinger(down, !down, p);
        world.Tick(0.02);
    }
    UiImage* image() { return play->GetComponent<UiImage>(); }
    Object* canvas = nullptr;
    Object* play = nullptr;
    Button* button = nullptr;
    int clicks = 0;
    const Vec2 kOn{960, 540}, kOff{960, 700};
};

struct Sequence {
    const char* what;
    Vec2 press, release;
    bool interactable;
    int clicks;
};

TEST_F(Buttons, ClicksOnlyForAPressAndAReleaseOnIt) {
    const Vec2 on{1050, 580}, off{1200, 540};
    const Sequence cases[] = {
        {"press and release on it", on, on, true, 1}, {"moved within it", {880, 500}, on, true, 1},
        {"released off it", on, off, true, 0},        {"pressed off it", off, on, true, 0},
        {"not interactable", on, on, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clicks = 0;
        button->SetInteractable(c.interactable);
        Finger(true, c.press);
        Finger(false, c.release);
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_FALSE(button->isPressed());
    }
}

TEST_F(Buttons, TheLookFollowsTheState) {
    EXPECT_EQ(image()->tint(), button->normalColor);
    Finger(true, kOn);
    EXPECT_TRUE(button->isPressed());
    EXPECT_EQ(image()->tint(), button->pressedColor);
    // The drawn colour is the image's own colour times the tint; the colour itself is untouched.
    const auto drawn = Draw();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].vertices[0].color, Multiply(Color{0.2f, 0.4f, 0.8f, 1}, button->pressedColor));
    EXPECT_EQ(image()->color, (Color{0.2f, 0.4f, 0.8f, 1}));

    // Switched off while held: disabled look, and the release clicks nothing.
    button->SetInteractable(false);
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(image()->tint(), button->disabledColor);
    Finger(false, kOn);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(image()->tint(), button->disabledColor);

    button->SetInteractable(true);
    EXPECT_EQ(image()->tint(), button->normalColor);
    // A button switched off as a component shows the plain graphic and takes no events.
    Finger(true, kOn);
    button->SetEnabled(false);
    EXPECT_EQ(image()->tint(), Color::White());
    Finger(false, kOn);
    EXPECT_EQ(clicks, 0);
}

TEST_F(Buttons, ATargetGraphicElsewhereShowsTheState) {
    Object* frame = MakeImage("Frame", play, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {320, 120});
    button->targetGraphic = frame->GetComponent<UiImage>();
    button->SetInteractable(false);
    EXPECT_EQ(frame->GetComponent<UiImage>()->tint(), button->disabledColor);
    EXPECT_EQ(image()->tint(), button->normalColor);  // left as it was
    // The frame lies on top of the button's own image: a press on it reaches the button above.
    button->SetInteractable(true);
    Finger(true, kOn);
    Finger(false, kOn);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Buttons, TheScriptedClickDrivesTheButtonToo) {
    std::ostringstream out, err;
    ScriptDriver driver(world, out, err, 0.02);
    EXPECT_EQ(driver.RunLine("click Canvas/Play", 1), 0) << err.str();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->isPressed());
    button->SetInteractable(false);
    EXPECT_EQ(driver.RunLine("click Canvas/Play", 2), 0) << err.str();
    EXPECT_EQ(clicks, 1);
}

struct Listener : Component {
    int heard = 0;
};

TEST_F(Buttons, HandlersOfDestroyedOwnersAreDroppedAndRemovalsTakeEffectAtOnce) {
    Object* a = world.CreateObject("A");
    Listener* owner = a->AddComponent<Listener>();
    button->onClick.Add(*owner, [owner] { ++owner->heard; });
    std::vector<int> order;
    UiEvent::Id second = 0;
    const UiEvent::Id first = button->onClick.Add([&] {
        order.push_back(1);
        button->onClick.Remove(second);  // a later handler removed by an earlier one does not run
    });
    second = button->onClick.Add([&] { order.push_back(2); });
    button->onClick.Add([&] { button->onClick.Add([&] { order.push_back(4); }); });  // waits for next time
    EXPECT_EQ(button->onClick.listenerCount(), 5u);

    button->OnPointerClick({});
    EXPECT_EQ(order, (std::vector<int>{1}));
    EXPECT_EQ(owner->heard, 1);
    EXPECT_EQ(clicks, 1);

    world.Destroy(a);
    world.Tick(0.02);
    button->onClick.Remove(first);
    order.clear();
    button->OnPointerClick({});
    EXPECT_EQ(order, (std::vector<int>{4}));
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(button->onClick.listenerCount(), 4u);  // the dead owner's handler is gone
    EXPECT_FALSE(button->onClick.Remove(second));
}

TEST_F(Buttons, CopiesStartWithoutTheOriginalsHandlers) {
    Object* copy = world.Instantiate(*play, canvas);
    Button* copied = copy->GetComponent<Button>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->onClick.listenerCount(), 0u);
    int copyClicks = 0;
    copied->onClick.Add([&] { ++copyClicks; });
    world.Tick(0.02);
    Finger(true, kOn);  // the copy is the later sibling: on top
    Finger(false, kOn);
    EXPECT_EQ(copyClicks, 1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(Buttons, AHandlerMayHideOrDestroyItsOwnButton) {
    button->onClick.Add([this] { play->SetActive(false); });
    button->onClick.Add([this] { world.Destroy(play); });
    Finger(true, kOn);
    Finger(false, kOn);
    EXPECT_EQ(clicks, 1);
    world.Tick(0.02);
    EXPECT_EQ(world.Find("Canvas/Play"), nullptr);
    Finger(true, kOn);
    Finger(false, kOn);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
