// Headless screenshots: the software renderer draws a tiny scene; pixels at known places must
// show what the scene says (not a whole-image comparison, so art and filtering may change).
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/World.h"
#include "platform/backend/headless/HeadlessScreen.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"

using namespace eng;

namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Rgb& c) {
    return o << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

Rgb PixelOf(SDL_Surface* s, int x, int y) {
    SDL_Surface* rgba = s->format->format == SDL_PIXELFORMAT_RGBA32
                            ? s
                            : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    const std::uint8_t* p = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
    Rgb c{p[0], p[1], p[2]};
    if (rgba != s) SDL_FreeSurface(rgba);
    return c;
}

bool Near(Rgb a, Rgb b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

std::unique_ptr<Sprite> Svg(const std::string& body,
                            const char* size = R"(width="2" height="2" viewBox="0 0 2 2")") {
    std::string err;
    auto s = Sprite::FromSvg(
        "t", std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" ") + size + ">" + body + "</svg>", err);
    EXPECT_TRUE(s) << err;
    return s;
}

// Screen space: a white square from (10, 10) to (60, 60) pixels, over everything.
struct Badge : Drawable {
    void Submit(DrawList& list, const Camera*) override {
        const Vec2 c[4] = {{10, 10}, {60, 10}, {60, 60}, {10, 60}};
        list.AddQuad(nullptr, DrawSpace::Screen, -100, 0, c, {0, 0}, {1, 1}, Color::White());
    }
};

const Rgb kBackground{32, 64, 128}, kRed{255, 0, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0}, kBlack{0, 0, 0};

struct Shot : ::testing::Test {
    World world;
    HeadlessScreen* screen = nullptr;
    Camera* camera = nullptr;
    std::unique_ptr<Sprite> red = Svg(R"(<rect width="2" height="2" fill="#ff0000"/>)");
    std::unique_ptr<Sprite> blue = Svg(R"(<rect width="2" height="2" fill="#0000ff"/>)");
    // Yellow on the left half, black on the right.
    std::unique_ptr<Sprite> halves = Svg(
        R"(<rect width="1" height="2" fill="#ffff00"/><rect x="1" width="1" height="2" fill="#000000"/>)");

    void SetUp() override { Make(HeadlessScreen::kWidth, HeadlessScreen::kHeight); }
    void Make(int w, int h) {
        screen = world.AddSystem(std::make_unique<HeadlessScreen>(w, h));
        screen->Attach(world);
        Object* cam = world.CreateObject("Camera");
        cam->transform().SetPosition({0, 0, -10});
        camera = cam->AddComponent<Camera>();
        camera->orthographicSize = 5;  // 20 x 10 units: 96 px per unit at 1920x960
        camera->backgroundColor = {32 / 255.0f, 64 / 255.0f, 128 / 255.0f, 1};
    }
    SpriteRenderer* Put(const Sprite* sprite, Vec3 at, int order = 0) {
        Object* o = world.CreateObject("S");
        o->transform().SetPosition(at);
        auto* r = o->AddComponent<SpriteRenderer>();
        r->SetSprite(sprite);
        r->sortingOrder = order;
        return r;
    }
    SDL_Surface* Draw() {
        std::string error;
        EXPECT_TRUE(screen->DrawNow(world, error)) << error;
        return screen->surface();
    }
};

TEST_F(Shot, SpritesAppearWhereTheCameraPutsThemAndTheRestIsBackground) {
    Put(red.get(), {-5, 0, 0});
    Put(blue.get(), {5, 2, 0});
    SDL_Surface* s = Draw();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->w, 1920);
    EXPECT_EQ(s->h, 960);
    struct Probe {
        int x, y;
        Rgb want;
        const char* what;
    };
    const Probe probes[] = {{480, 480, kRed, "red centre (x -5)"},
                            {480 - 90, 480 + 90, kRed, "red near its bottom left corner"},
                            {480 - 100, 480, kBackground, "left of red"},
                            {1440, 288, kBlue, "blue centre (5, 2)"},
                            {1440, 288 + 100, kBackground, "below blue"},
                            {960, 480, kBackground, "centre"},
                            {5, 5, kBackground, "corner"}};
    for (const Probe& p : probes)
        EXPECT_TRUE(Near(PixelOf(s, p.x, p.y), p.want)) << p.what << ": " << PixelOf(s, p.x, p.y);
}

TEST_F(Shot, SortingOrderTintFadeAndFlip) {
    Put(red.get(), {0, 0, 0}, 0);
    SpriteRenderer* over = Put(blue.get(), {0, 0, 0}, 1);
    over->materialColor.a = 0.5f;  // a fade: half blue over red
    SpriteRenderer* flipped = Put(halves.get(), {-6, 0, 0});
    flipped->flipX = true;
    Put(halves.get(), {6, 0, 0});
    SpriteRenderer* tinted = Put(blue.get(), {0, 3.5f, 0});
    tinted->color = {1, 1, 1, 1};
    tinted->materialColor = {0, 1, 1, 1};  // blue times cyan stays blue...
    tinted->color = {0, 0, 0.5f, 1};       // ...and half the tint makes it dark blue
    SDL_Surface* s = Draw();
    const Rgb mixed = PixelOf(s, 960, 480);
    EXPECT_TRUE(Near(mixed, {128, 0, 128}, 4)) << mixed;
    EXPECT_TRUE(Near(PixelOf(s, 960 - 576 - 48, 480), kBlack)) << "flipped: black on the left";
    EXPECT_TRUE(Near(PixelOf(s, 960 - 576 + 48, 480), kYellow)) << "flipped: yellow on the right";
    EXPECT_TRUE(Near(PixelOf(s, 960 + 576 - 48, 480), kYellow)) << "unflipped: yellow on the left";
    EXPECT_TRUE(Near(PixelOf(s, 960, 480 - 336), {0, 0, 128})) << PixelOf(s, 960, 480 - 336);
}

TEST_F(Shot, AGradientFillsItsRectangleBottomToTopUnderTheSpritesOnIt) {
    // A sky: red at the bottom, green at a quarter, blue at the top, over the whole view and a
    // little beyond; a red square sits on it.
    Object* o = world.CreateObject("Sky");
    auto* sky = o->AddComponent<SpriteRenderer>();
    sky->size = {24, 12};
    sky->gradient = {{0, {1, 0, 0, 1}}, {0.25f, {0, 1, 0, 1}}, {1, {0, 0, 1, 1}}};
    sky->sortingOrder = -1;
    Put(blue.get(), {6, 0, 0});
    SDL_Surface* s = Draw();
    // The view shows y -5..5 of the gradient's -6..6: its rows at 1/12 .. 11/12.
    auto row = [](float t) { return static_cast<int>(480 - (t * 12 - 6) * 96); };
    EXPECT_TRUE(Near(PixelOf(s, 200, row(0.25f)), {0, 255, 0}, 6)) << PixelOf(s, 200, row(0.25f));
    const Rgb low = PixelOf(s, 200, row(0.125f));  // halfway from red to green
    EXPECT_TRUE(Near(low, {128, 128, 0}, 6)) << low;
    const Rgb high = PixelOf(s, 1700, row(0.625f));  // halfway from green to blue
    EXPECT_TRUE(Near(high, {0, 128, 128}, 6)) << high;
    EXPECT_TRUE(Near(PixelOf(s, 1440, 480), kBlue)) << "the sprite on top";

    // Tinted (a darkened morning) and turned over with the camera, it stays a gradient.
    sky->color = {0.5f, 0.5f, 0.5f, 1};
    camera->transform().SetEulerAngles({0, 0, 180});
    s = Draw();
    const Rgb dark = PixelOf(s, 1720, 960 - row(0.25f));
    EXPECT_TRUE(Near(dark, {0, 128, 0}, 6)) << dark;
}

TEST_F(Shot, MirroredObjectsAndTheUpsideDownCamera) {
    Object* body = world.CreateObject("Body");
    body->transform().SetPosition({-6, 0, 0});
    body->transform().SetEulerAngles({0, 180, 0});  // facing left
    auto* r = world.CreateObject("Half", body)->AddComponent<SpriteRenderer>();
    r->SetSprite(halves.get());
    SDL_Surface* s = Draw();
    EXPECT_TRUE(Near(PixelOf(s, 384 - 48, 480), kBlack)) << "mirrored: black on the left";
    EXPECT_TRUE(Near(PixelOf(s, 384 + 48, 480), kYellow));
    camera->transform().SetEulerAngles({0, 0, 180});
    s = Draw();
    // Turned over, the body at x -6 shows right of centre, and the picture reads mirrored again.
    EXPECT_TRUE(Near(PixelOf(s, 1536 - 48, 480), kYellow)) << PixelOf(s, 1536 - 48, 480);
    EXPECT_TRUE(Near(PixelOf(s, 1536 + 48, 480), kBlack));
    EXPECT_TRUE(Near(PixelOf(s, 384, 480), kBackground));
}

// SDL's software renderer blitted a quarter-turned sprite unturned and squashed.
TEST_F(Shot, QuarterTurnedSpritesDrawTurned) {
    auto bar =
        Svg(R"(<rect width="2" height="1" fill="#ffff00"/><rect x="2" width="2" height="1" fill="#000000"/>)",
            R"(width="4" height="1" viewBox="0 0 4 1")");
    for (float angle : {90.f, -90.f}) {
        SCOPED_TRACE(angle);
        Object* o = world.CreateObject("Bar");
        o->transform().SetEulerAngles({0, 0, angle});
        o->AddComponent<SpriteRenderer>()->SetSprite(bar.get());
        SDL_Surface* s = Draw();
        // 96 px per unit; screen y grows downwards. A half turn left puts the yellow end below.
        const Rgb below = PixelOf(s, 960, 480 + 144), above = PixelOf(s, 960, 480 - 144);
        EXPECT_TRUE(Near(angle > 0 ? below : above, kYellow)) << below << " / " << above;
        EXPECT_TRUE(Near(angle > 0 ? above : below, kBlack)) << below << " / " << above;
        EXPECT_TRUE(Near(PixelOf(s, 960 + 144, 480), kBackground)) << "nothing beside it";
        world.Destroy(o);
        world.Tick(0.02);
    }
}

TEST_F(Shot, FarClippingAndTheScreenSpaceLayer) {
    Put(red.get(), {-5, 0, 70});
    Put(blue.get(), {5, 0, 100});  // 110 in front of the camera
    world.CreateObject("Badge")->AddComponent<Badge>();
    camera->farClipPlane = 80;
    SDL_Surface* s = Draw();
    EXPECT_TRUE(Near(PixelOf(s, 480, 480), kRed));
    EXPECT_TRUE(Near(PixelOf(s, 1440, 480), kBackground)) << "beyond the far plane";
    EXPECT_TRUE(Near(PixelOf(s, 30, 960 - 30), {255, 255, 255})) << "screen space from the bottom left";
    camera->farClipPlane = 200;
    EXPECT_TRUE(Near(PixelOf(Draw(), 1440, 480), kBlue));
}

TEST_F(Shot, EffectsDrawWithTheSprites) {
    Object* ball = world.CreateObject("Ball");
    auto* trail = ball->AddComponent<TrailRenderer>();
    trail->time = 10;
    trail->startWidth = trail->endWidth = 1;
    trail->startColor = trail->endColor = {0, 1, 0, 1};
    for (float x = -8; x <= 0; x += 1) {
        ball->transform().SetPosition({x, -3, 0});
        world.Tick(0.02);
    }
    auto* fx = world.CreateObject("Fx")->AddComponent<ParticleSystem>();
    fx->object().transform().SetPosition({6, 3, 0});
    fx->Stop(true, true);
    fx->startSpeed = Range(0);
    fx->startSize = Range(1.5f);
    fx->startColor = ColorRange(Color{1, 1, 0, 1});
    fx->shape = EmissionShape::Circle;
    fx->radius = 0;
    fx->Emit(3);
    SDL_Surface* s = Draw();
    EXPECT_TRUE(Near(PixelOf(s, 960 - 4 * 96, 480 + 3 * 96), {0, 255, 0})) << "the trail at (-4, -3)";
    EXPECT_TRUE(Near(PixelOf(s, 960 + 6 * 96, 480 - 3 * 96), kYellow)) << "particles (a disc) at (6, 3)";
    EXPECT_TRUE(Near(PixelOf(s, 960 + 6 * 96 + 70, 480 - 3 * 96 - 70), kBackground))
        << "a disc, not a square";
}

TEST_F(Shot, PicturesBiggerThanTheScreenDrawWhole) {
    // A backdrop filling the screen, and a wide picture past the screen's edges in front of it:
    // red on top, blue below. SDL's software rasteriser overflowed on triangles this big with
    // texels this far into the atlas page (garbage, or a crash) until the drawer split them.
    auto backdrop = Svg(R"(<rect width="20" height="10" fill="#204080"/>)",
                        R"(width="20" height="10" viewBox="0 0 20 10")");
    auto wide = Svg(
        R"(<rect width="30" height="4" fill="#ff0000"/><rect y="4" width="30" height="4" fill="#0000ff"/>)",
        R"(width="30" height="8" viewBox="0 0 30 8")");
    Put(backdrop.get(), {0, 0, 0}, 0);
    Put(wide.get(), {0, 0, 0}, 1);
    SDL_Surface* s = Draw();
    struct Probe {
        int x, y;
        Rgb want;
    };
    for (const Probe& p : {Probe{960, 50, kBackground}, Probe{960, 910, kBackground}})
        EXPECT_TRUE(Near(PixelOf(s, p.x, p.y), p.want)) << p.x << "," << p.y << ": " << PixelOf(s, p.x, p.y);
    // Every place of the picture, not only a few: split halves once went missing in a pattern.
    int wrong = 0;
    for (int y = 104; y < 856; y += 16)
        for (int x = 4; x < 1920; x += 16)
            if (y != 472 && y != 488 && !Near(PixelOf(s, x, y), y < 480 ? kRed : kBlue)) ++wrong;
    EXPECT_EQ(wrong, 0);
}

TEST_F(Shot, SplitPicturesHaveNoHoles) {
    // 800 x 672 pixels: split into triangles that the software renderer once took for
    // rectangles and drew wrong, leaving holes in a pattern.
    auto red = Svg(R"(<rect width="100" height="84" fill="#ff0000"/>)",
                   R"(width="100" height="84" viewBox="0 0 100 84")");
    SpriteRenderer* r = Put(red.get(), {0, 0, 0});
    r->size = {800.0f / 96, 672.0f / 96};
    SDL_Surface* s = Draw();
    int wrong = 0;
    for (int y = 480 - 330; y < 480 + 330; y += 10)
        for (int x = 960 - 395; x < 960 + 395; x += 10)
            if (!Near(PixelOf(s, x, y), kRed)) ++wrong;
    EXPECT_EQ(wrong, 0);
}

TEST_F(Shot, PicturesAddedToTheAtlasLaterShowAndTheOldOnesStay) {
    // Frame one uploads the atlas page; frame two adds a picture and sends only the changed part.
    Put(red.get(), {-5, 0, 0});
    SDL_Surface* s = Draw();
    ASSERT_TRUE(Near(PixelOf(s, 480, 480), kRed));
    Put(blue.get(), {5, 0, 0});
    s = Draw();
    EXPECT_TRUE(Near(PixelOf(s, 1440, 480), kBlue)) << PixelOf(s, 1440, 480);
    EXPECT_TRUE(Near(PixelOf(s, 480, 480), kRed));
    for (auto& b : Renderer::Of(world).lastFrame().batches) {
        if (b.image) {
            EXPECT_TRUE(b.image->dirty.empty()) << "uploaded and cleared";
        }
    }
}

TEST(ShotLetterbox, BarsAreBlackAndThePictureKeepsItsProportions) {
    World world;
    auto* screen = world.AddSystem(std::make_unique<HeadlessScreen>(400, 400));
    screen->Attach(world);
    auto* cam = world.CreateObject("Camera")->AddComponent<Camera>();
    cam->backgroundColor = {1, 1, 1, 1};
    std::string error;
    ASSERT_TRUE(screen->DrawNow(world, error)) << error;
    // The 2:1 picture is 400 x 200 in the middle; 100 pixel bars above and below.
    EXPECT_EQ(PixelOf(screen->surface(), 200, 50), (Rgb{0, 0, 0}));
    EXPECT_EQ(PixelOf(screen->surface(), 200, 101), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelOf(screen->surface(), 200, 298), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelOf(screen->surface(), 200, 350), (Rgb{0, 0, 0}));
}

TEST_F(Shot, ScreenshotWritesThePngOfWhatIsDrawn) {
    Put(red.get(), {-5, 0, 0});
    const auto file =
        std::filesystem::temp_directory_path() / ("bb-shot-" + std::to_string(::getpid()) + ".png");
    std::string error;
    ASSERT_TRUE(world.Screenshot(file.string(), error)) << error;
    SDL_Surface* png = IMG_Load(file.string().c_str());
    ASSERT_TRUE(png) << IMG_GetError();
    EXPECT_EQ(png->w, 1920);
    EXPECT_EQ(png->h, 960);
    EXPECT_TRUE(Near(PixelOf(png, 480, 480), kRed));
    EXPECT_TRUE(Near(PixelOf(png, 960, 480), kBackground));
    SDL_FreeSurface(png);
    std::filesystem::remove(file);
    EXPECT_FALSE(world.Screenshot("/nonexistent-dir/x.png", error));
    EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos) << error;
}

TEST_F(Shot, NothingIsDrawnUntilAScreenshotIsAskedFor) {
    Put(red.get(), {0, 0, 0});
    for (int i = 0; i < 5; ++i) {
        world.Tick(0.02);
        world.Draw();
    }
    EXPECT_EQ(Renderer::Of(world).framesDrawn(), 0u);
    EXPECT_EQ(screen->surface(), nullptr);
    Draw();
    EXPECT_EQ(Renderer::Of(world).framesDrawn(), 1u);
}

}  // namespace
