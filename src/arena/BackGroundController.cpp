/*
 * Shifts the backdrop layers with the camera and plays the opening brightening. Awake gathers the
 * sprites and graphics under the shadow object and starts Illuminate, which remembers their
 * colours, blackens them, starts Sunrise beside itself and then fades the colours back in.
 * MoveView can run during both routines, because Sunrise adds to the sun's current position and
 * does not overwrite its sideways place. Both routines hold a handle to the component and check it
 * after each wait before touching members.
 */
#include "arena/BackGroundController.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "arena/moveTexture.h"
#include "platform/Clock.h"
#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace {

const bool kRegistered = eng::RegisterComponent<BackGroundController>("BackGroundController");

// Each layer stops at its own range, whatever the camera does; range.x must not exceed range.y, as
// std::clamp requires. A layer that is not set is skipped.
void MoveLayer(eng::Object* layer, float d, eng::Vec2 range) {
    if (!layer) return;
    eng::Vec3 p = layer->transform().localPosition();
    p.x = std::clamp(p.x + d, range.x, range.y);
    layer->transform().SetLocalPosition(p);
}

// Sprites and display elements alike: their own colours, remembered, then black.
template <class T>
std::vector<eng::Color> Blacken(std::vector<eng::Ref<T>>& list) {
    // One colour is stored for every entry, white for an empty one, so that index i in this list
    // and in the colour list keep meaning the same element when Light pairs them.
    std::vector<eng::Color> own;
    own.reserve(list.size());
    for (auto& r : list) {
        own.push_back(r ? r->color : eng::Color::White());
        if (r) r->color = {0, 0, 0, 1};
    }
    return own;
}

// Their own colours at `brightness` of 0..1, opaque; a negative brightness gives them back whole.
template <class T>
void Light(std::vector<eng::Ref<T>>& list, const std::vector<eng::Color>& own, float brightness) {
    // The list must keep the order and size it had in Blacken. At brightness 0.5 a red of 0.8
    // shows as 0.4, with alpha forced to 1; the negative case also restores the element's own
    // alpha.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (auto& r = list[i])
            r->color = brightness < 0 ? own[i]
                                      : eng::Color{own[i].r * brightness, own[i].g * brightness,
                                                   own[i].b * brightness, 1};
}

}  // namespace

void BackGroundController::Settings(eng::SettingsVisitor& s) {
    s("backGroundMedium", backGroundMedium);
    s("backGroundMediumBoundary", backGroundMediumBoundary);
    s("backGroundFar", backGroundFar);
    s("backGroundFarBoundary", backGroundFarBoundary);
    s("sun", sun);
    s("sunBoundary", sunBoundary);
    s("shadow", shadow);
    s("mediumFactor", mediumFactor);
    s("farFactor", farFactor);
    s("sunFactor", sunFactor);
    s("illuminationTime", illuminationTime);
    s("blackTime", blackTime);
    s("sunStartColor", sunStartColor);
    s("sunEndColor", sunEndColor);
    s("sunShrink", sunShrink);
    s("sunRiseStep", sunRiseStep);
}

void BackGroundController::Awake() {
    backGroundRenderers.clear();
    backGroundGraphics.clear();
    if (shadow) {
        std::vector<eng::SpriteRenderer*> found;
        shadow->GetComponentsInChildren(found, true);
        for (eng::SpriteRenderer* r : found) backGroundRenderers.emplace_back(r);
        std::vector<eng::Graphic*> graphics;
        shadow->GetComponentsInChildren(graphics, true);
        for (eng::Graphic* g : graphics) backGroundGraphics.emplace_back(g);
    }
    world().AddDumpSection(this, [this](nlohmann::json& out) {
        auto x = [](const eng::Ref<eng::Object>& o) { return o ? o->transform().localPosition().x : 0.0f; };
        nlohmann::json b;
        b["medium"] = x(backGroundMedium);
        b["far"] = x(backGroundFar);
        b["sun"] = x(sun);
        b["brightness"] = brightness_;
        b["isIlluminating"] = isIlluminating;
        b["isSunrising"] = isSunrising;
        if (sun) {
            const eng::Vec3 p = sun->transform().localPosition();
            b["sunPosition"] = {p.x, p.y};
            b["sunScale"] = sun->transform().localScale().x;
            if (auto* r = sun->GetComponentInChildren<eng::SpriteRenderer>(true))
                b["sunColor"] = {r->color.r, r->color.g, r->color.b, r->color.a};
        }
        nlohmann::json drifts = nlohmann::json::array();
        for (moveTexture* m : world().FindObjectsOfType<moveTexture>())
            if (m->rect)
                drifts.push_back({{"name", m->object().name()},
                                  {"x", m->rect->anchoredPosition().x},
                                  {"toLeft", m->toLeft}});
        b["drifts"] = std::move(drifts);
        out["background"] = std::move(b);
    });
    // Comes after both lists are filled, since Illuminate works from them and does not search the
    // scene again.
    StartRoutine(Illuminate(illuminationTime));
}

void BackGroundController::MoveView(float movefactor) {
    // One distance is shared out by factor: at 10 units/s and a 0.02 s frame it is 0.2, so by
    // default the medium layer moves 0.13, the far one 0.18 and the sun 0.2.
    const float d = world().clock().deltaTime() * movefactor;
    MoveLayer(backGroundMedium.get(), mediumFactor * d, backGroundMediumBoundary);
    MoveLayer(backGroundFar.get(), farFactor * d, backGroundFarBoundary);
    MoveLayer(sun.get(), sunFactor * d, sunBoundary);
}

eng::Routine BackGroundController::Illuminate(float waitTime) {
    eng::Ref<BackGroundController> self(this);
    eng::World& w = world();
    isIlluminating = true;
    // The colours found here are the ones the fade returns to, so a run has to start while the
    // elements show their own colours.
    const std::vector<eng::Color> own = Blacken(backGroundRenderers);
    const std::vector<eng::Color> ownGraphics = Blacken(backGroundGraphics);
    brightness_ = 0;
    // Given the whole waitTime, so the sun is already climbing during the black stretch.
    StartRoutine(Sunrise(waitTime));
    co_await eng::Seconds(blackTime);
    if (!self) co_return;

    // With the defaults the fade lasts 4 s and one second into it the brightness is 0.25. A span
    // of zero or less skips the loop and the colours come back at once.
    const float span = waitTime - blackTime;
    for (float t = 0; t < span;) {
        brightness_ = t / span;
        Light(backGroundRenderers, own, brightness_);
        Light(backGroundGraphics, ownGraphics, brightness_);
        co_await eng::NextFrame();
        if (!self) co_return;
        t += w.clock().deltaTime();
    }
    // The loop ends before brightness reaches 1 and forces alpha to 1, so this last pass is what
    // gives back the exact colours.
    Light(backGroundRenderers, own, -1);
    Light(backGroundGraphics, ownGraphics, -1);
    brightness_ = 1;
    isIlluminating = false;
}

float BackGroundController::RiseStep(float t) const {
    // The logarithm falls from 1 to 0 as t goes from 0 to 1: with a step of 0.5 the rise is 0.5 at
    // the start, about 0.37 halfway and 0 at the end.
    return sunRiseStep * std::log10(10 - 9 * std::clamp(t, 0.0f, 1.0f));
}

eng::Routine BackGroundController::Sunrise(float waitTime) {
    eng::Ref<BackGroundController> self(this);
    if (!sun) co_return;
    isSunrising = true;
    // Each frame's size is derived from this starting scale, so the shrinking does not compound.
    const eng::Vec3 scale = sun->transform().localScale();
    std::vector<eng::SpriteRenderer*> found;
    sun->GetComponentsInChildren(found, true);
    std::vector<eng::Ref<eng::SpriteRenderer>> sprites(found.begin(), found.end());
    // One physics step of progress a frame, whatever the frame's length: the climb is counted in
    // frames, so slow motion does not stretch it.
    for (float t = 0; t < waitTime; t += static_cast<float>(eng::Clock::kFixedStep)) {
        if (!self || !sun) co_return;
        const float u = t / waitTime;
        const eng::Color c = eng::Color::Lerp(sunStartColor, sunEndColor, u);
        for (auto& r : sprites)
            if (r) r->color = {c.r, c.g, c.b, 1};
        // Read afresh each frame because the rise is an increment; a pan made by MoveView in
        // between is kept.
        eng::Vec3 p = sun->transform().localPosition();
        p.y += RiseStep(u);
        // Grows from 1 to sunShrink: with the default 5 it is 3 halfway, which leaves a third of
        // the starting size.
        const float shrink = (sunShrink - 1) * u + 1;
        sun->transform().SetLocal(p, sun->transform().localEulerAngles(),
                                  {scale.x / shrink, scale.y / shrink, scale.z});
        co_await eng::NextFrame();
    }
    if (!self || !sun) co_return;
    for (auto& r : sprites)
        if (r) r->color = sunEndColor;
    isSunrising = false;
}
