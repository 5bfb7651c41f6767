#include "arena/BackGroundController.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/Clock.h"
#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/render/SpriteRenderer.h"

namespace {

const bool kRegistered = eng::RegisterComponent<BackGroundController>("BackGroundController");

void MoveLayer(eng::Object* layer, float d, eng::Vec2 range) {
    if (!layer) return;
    eng::Vec3 p = layer->transform().localPosition();
    p.x = std::clamp(p.x + d, range.x, range.y);
    layer->transform().SetLocalPosition(p);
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
    if (shadow) {
        std::vector<eng::SpriteRenderer*> found;
        shadow->GetComponentsInChildren(found, true);
        for (eng::SpriteRenderer* r : found) backGroundRenderers.emplace_back(r);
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
        out["background"] = std::move(b);
    });
    StartRoutine(Illuminate(illuminationTime));
}

void BackGroundController::MoveView(float movefactor) {
    const float d = world().clock().deltaTime() * movefactor;
    MoveLayer(backGroundMedium.get(), mediumFactor * d, backGroundMediumBoundary);
    MoveLayer(backGroundFar.get(), farFactor * d, backGroundFarBoundary);
    MoveLayer(sun.get(), sunFactor * d, sunBoundary);
}

eng::Routine BackGroundController::Illuminate(float waitTime) {
    eng::Ref<BackGroundController> self(this);
    eng::World& w = world();
    isIlluminating = true;
    std::vector<eng::Color> own;
    own.reserve(backGroundRenderers.size());
    for (auto& r : backGroundRenderers) {
        own.push_back(r ? r->color : eng::Color::White());
        if (r) r->color = {0, 0, 0, 1};
    }
    brightness_ = 0;
    StartRoutine(Sunrise(waitTime));
    co_await eng::Seconds(blackTime);
    if (!self) co_return;

    const float span = waitTime - blackTime;
    for (float t = 0; t < span;) {
        brightness_ = t / span;
        for (std::size_t i = 0; i < backGroundRenderers.size(); ++i)
            if (auto& r = backGroundRenderers[i])
                r->color = {own[i].r * brightness_, own[i].g * brightness_, own[i].b * brightness_, 1};
        co_await eng::NextFrame();
        if (!self) co_return;
        t += w.clock().deltaTime();
    }
    for (std::size_t i = 0; i < backGroundRenderers.size(); ++i)
        if (auto& r = backGroundRenderers[i]) r->color = own[i];
    brightness_ = 1;
    isIlluminating = false;
}

float BackGroundController::RiseStep(float t) const {
    return sunRiseStep * std::log10(10 - 9 * std::clamp(t, 0.0f, 1.0f));
}

eng::Routine BackGroundController::Sunrise(float waitTime) {
    eng::Ref<BackGroundController> self(this);
    if (!sun) co_return;
    isSunrising = true;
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
        eng::Vec3 p = sun->transform().localPosition();
        p.y += RiseStep(u);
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
