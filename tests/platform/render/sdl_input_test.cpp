// SDL events as the game's input: the mouse as the finger, touches (without the mouse events SDL
// makes from them), the back key, and positions in output pixels from the bottom left.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Input.h"
#include "platform/backend/sdl/SdlInput.h"

using namespace eng;

namespace {

// Motion and button events share storage in SDL_Event, so the fields filled in must match the
// type; a motion drops the button argument. Passing SDL_TOUCH_MOUSEID as which imitates an event
// SDL made from a touch.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
        e.button.which = which;
    }
    return e;
}

// Positions are fractions of the window measured from its top left, not window units. The id is
// SDL's own, which SdlInput turns into a small one for the game.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// A non-zero repeat marks the presses sent while a key is held down.
SDL_Event Key(SDL_Keycode key, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = scancode;
    e.key.repeat = repeat;
    return e;
}

// Send passes an event through sdl to input, and Frame then makes it visible, so input is queried
// after a Frame. Handle fills outcome directly, which is why the quit check needs no Frame.
struct Events : ::testing::Test {
    Input input;
    SdlInput sdl;
    SdlInput::Outcome outcome;
    void SetUp() override {
        // A high-DPI window: 800x400 window units, 1600x800 pixels.
        sdl.SetSizes(800, 400, 1600, 800);
        input.SetScreenSize(1600, 800);
    }
    void Send(const SDL_Event& e) { sdl.Handle(e, input, outcome); }
    void Frame() { input.NewFrame(); }
};

TEST_F(Events, TheLeftMouseButtonIsTheFingerInPixelsFromTheBottomLeft) {
    // The middle of the window unit is scaled by two: (100 + 0.5) * 2 = 201 across and (50 + 0.5)
    // * 2 = 101 down, which becomes 800 - 101 = 699 from the bottom.
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 100, 50));
    Frame();
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_NEAR(input.mousePosition().x, 201, 1e-3f);
    EXPECT_NEAR(input.mousePosition().y, 800 - 101, 1e-3f);
    Send(Mouse(SDL_MOUSEMOTION, 400, 200));
    Frame();
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_NEAR(input.mousePosition().x, 801, 1e-3f);
    Send(Mouse(SDL_MOUSEBUTTONUP, 400, 200));
    Frame();
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    // SDL's left and right buttons are 1 and 3, the game's are 0 and 1. The left one was released
    // a frame earlier and must not read as held.
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT));
    Frame();
    EXPECT_TRUE(input.GetMouseButtonDown(1));
    EXPECT_FALSE(input.GetMouseButton(0));
}

TEST_F(Events, MouseEventsMadeFromTouchesAreSkipped) {
    Send(Finger(SDL_FINGERDOWN, 77, 0.25f, 0.25f));
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 200, 100, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    Send(Mouse(SDL_MOUSEMOTION, 300, 100, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    Frame();
    EXPECT_FALSE(input.GetMouseButton(0));
    EXPECT_EQ(input.touchCount(), 1);
    EXPECT_TRUE(input.isPhone()) << "a touch screen in use: the game reads touches";
    const Touch t = input.GetTouch(0);
    EXPECT_EQ(t.phase, Touch::Phase::Began);
    // 0.25 * 1600 = 400 and 800 - 0.25 * 800 = 600: touches are scaled without the mouse's half
    // unit.
    EXPECT_NEAR(t.position.x, 400, 1e-3f);
    EXPECT_NEAR(t.position.y, 600, 1e-3f);
}

TEST_F(Events, FingersGetSmallIdsThatAreReusedAfterLifting) {
    Send(Finger(SDL_FINGERDOWN, 1000, 0.1f, 0.5f));
    Send(Finger(SDL_FINGERDOWN, 2000, 0.9f, 0.5f));
    Frame();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).fingerId, 0);
    EXPECT_EQ(input.GetTouch(1).fingerId, 1);
    Send(Finger(SDL_FINGERMOTION, 2000, 0.8f, 0.0f));
    Send(Finger(SDL_FINGERUP, 1000, 0.1f, 0.5f));
    Send(Finger(SDL_FINGERMOTION, 3000, 0.5f, 0.5f));  // never went down: ignored
    Frame();
    // A lifted finger stays listed for one frame as Ended, so the indexes have not shifted yet,
    // while fingersDown already leaves it out.
    EXPECT_EQ(input.GetTouch(0).phase, Touch::Phase::Ended);
    EXPECT_EQ(input.GetTouch(1).phase, Touch::Phase::Moved);
    EXPECT_NEAR(input.GetTouch(1).position.y, 800, 1e-3f);
    EXPECT_EQ(sdl.fingersDown(), 1u);
    Send(Finger(SDL_FINGERDOWN, 4000, 0.5f, 0.5f));
    Frame();
    ASSERT_EQ(input.touchCount(), 2);
    // The ended touch has left the list, so finger 2000 is now at index 0 with id 1 and the new
    // finger follows with id 0. An index is not an id.
    EXPECT_EQ(input.GetTouch(1).fingerId, 0) << "the lifted finger's id is free again";
}

TEST_F(Events, KeysAndQuit) {
    struct Row {
        SDL_Event event;
        bool back, fullscreen;
        const char* what;
    };
    const Row rows[] = {
        {Key(SDLK_ESCAPE), true, false, "Escape"},
        {Key(SDLK_AC_BACK, SDL_SCANCODE_AC_BACK), true, false, "Android back"},
        {Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 1), false, false, "held key repeats are not presses"},
        {Key(SDLK_F11), false, true, "F11"},
        {Key(SDLK_a), false, false, "other keys"}};
    for (const Row& r : rows) {
        // The rows share one outcome, so it is cleared to keep F11's flag out of the next row.
        outcome = {};
        Send(r.event);
        Frame();
        EXPECT_EQ(input.backPressed(), r.back) << r.what;
        EXPECT_EQ(outcome.toggleFullscreen, r.fullscreen) << r.what;
        EXPECT_FALSE(outcome.quit);
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Send(quit);
    EXPECT_TRUE(outcome.quit);
}

TEST_F(Events, AReleaseWithoutAPressIsIgnored) {
    Send(Mouse(SDL_MOUSEBUTTONUP, 10, 10));
    Frame();
    EXPECT_FALSE(input.GetMouseButtonUp(0));
    Send(Mouse(SDL_MOUSEMOTION, 20, 20));
    Frame();
    EXPECT_FALSE(input.GetMouseButton(0));
    EXPECT_NEAR(input.mousePosition().x, 41, 1e-3f) << "hovering still moves the pointer";
}

}  // namespace

// A window reports drags beyond its edges (and touch screens fractions past 0..1): the game only
// ever sees positions on its screen.
TEST_F(Events, PositionsOutsideTheWindowAreClampedToTheScreen) {
    // (-500 + 0.5) * 2 = -999 is raised to 0, and so is 800 - 5000.5 * 2 = -9201.
    Send(Mouse(SDL_MOUSEBUTTONDOWN, -500, 5000));
    Frame();
    EXPECT_EQ(input.mousePosition().x, 0);
    EXPECT_EQ(input.mousePosition().y, 0);
    Send(Mouse(SDL_MOUSEMOTION, 100000, -100000));
    Frame();
    EXPECT_EQ(input.mousePosition().x, 1600);
    EXPECT_EQ(input.mousePosition().y, 800);
    Send(Finger(SDL_FINGERDOWN, 5, 3.0f, -2.0f));
    Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).position.x, 1600);
    EXPECT_EQ(input.GetTouch(0).position.y, 800);
    // Queued without going through SdlInput, so Input itself has to clamp. NaN has no nearest edge
    // and must still give a usable position, 0.
    input.QueueTouch(input.GetTouch(0).fingerId, Touch::Phase::Moved, {std::nanf(""), 1e30f});
    Frame();
    EXPECT_EQ(input.GetTouch(0).position.x, 0);
    EXPECT_EQ(input.GetTouch(0).position.y, 800);
}
