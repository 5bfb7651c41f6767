/*
 * Places one arrow on the HUD from the world position a pack reports through SetPosition. The
 * offset from the camera picks a side edge first, then the top edge, otherwise the arrow is
 * hidden. While the picture is upside down, sides, heights and the top edge are all mirrored.
 */
#include "arena/HealthPackIndicator.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "arena/CameraController.h"
#include "arena/HealthPackController.h"
#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/ui/RectTransform.h"

namespace {
const bool kRegistered = eng::RegisterComponent<HealthPackIndicator>("HealthPackIndicator");
constexpr float kQuarterTurn = 90;
}  // namespace

void HealthPackIndicator::Settings(eng::SettingsVisitor& s) {
    s("rectYBoundary", rectYBoundary);
    s("indicator", indicator);
    s("sideDistance", sideDistance);
    s("topHeight", topHeight);
    s("lowest", lowest);
    s("sideX", sideX);
    s("topY", topY);
    s("topXLimit", topXLimit);
    s("heightCenter", heightCenter);
    s("heightScale", heightScale);
    s("topScale", topScale);
}

void HealthPackIndicator::Awake() {
    world().AddDumpSection(this, [this](nlohmann::json& out) {
        nlohmann::json a;
        a["shown"] = shown();
        a["isTrickedByJester"] = isTrickedByJester;
        if (rect) {
            const eng::Vec2 p = rect->anchoredPosition();
            a["anchor"] = {rect->anchorMin().x, rect->anchorMin().y};
            a["position"] = {p.x, p.y};
            a["rotation"] = transform().localEulerAngles().z;
            a["scaleX"] = transform().localScale().x;
        }
        out["healthPackIndicator"] = std::move(a);
        // The packs it points to, every one alive (an empty list when there is none).
        nlohmann::json packs = nlohmann::json::array();
        world().ForEach<HealthPackController>([&](HealthPackController& h) {
            const eng::Vec3 p = h.transform().position();
            packs.push_back({{"position", {p.x, p.y}}, {"hasLanded", h.hasLanded}, {"isTaken", h.isTaken}});
        });
        out["healthPacks"] = std::move(packs);
    });
}

void HealthPackIndicator::Start() {
    rect = GetComponent<eng::RectTransform>();
    if (auto* c = world().FindObjectOfType<CameraController>()) camera = &c->object();
    // Hidden until a pack first reports a position that is out of view.
    Show(false);
}

bool HealthPackIndicator::shown() const {
    return indicator && indicator->activeSelf();
}

void HealthPackIndicator::Show(bool shown) {
    // SetPosition asks for this every frame, so the object is switched only when its state really
    // changes.
    if (indicator && indicator->activeSelf() != shown) indicator->SetActive(shown);
}

void HealthPackIndicator::PickedUp() {
    Show(false);
}

void HealthPackIndicator::SetPosition(eng::Vec2 position) {
    if (!rect || !camera) return;
    const float dx = position.x - camera->transform().position().x;
    const float s = isTrickedByJester ? -1.0f : 1.0f;
    // Tested before the sides, so a pack that has fallen out gets no arrow however far away it is.
    if (position.y <= lowest) {
        Show(false);
        return;
    }
    const bool right = isTrickedByJester ? dx <= -sideDistance : dx >= sideDistance;
    const bool left = isTrickedByJester ? dx >= sideDistance : dx <= -sideDistance;
    eng::Transform& t = transform();
    if (right || left) {
        Show(true);
        rect->SetAnchors({right ? 1.0f : 0.0f, 0.5f}, {right ? 1.0f : 0.0f, 0.5f});
        // With the default settings a pack at height 100 gives (100 - 55) x 6 = 270, or -270
        // upside down; at 150 the result 570 is cut to 550.
        const float y =
            std::clamp((position.y - heightCenter) * s * heightScale, rectYBoundary.x, rectYBoundary.y);
        rect->SetAnchoredPosition({right ? sideX : -sideX, y});
        t.SetLocalEulerAngles({0, 0, 0});
        // The arrow always points out of its own edge, upside down or not.
        t.SetLocalScale({right ? 1.0f : -1.0f, 1, 1});
        return;
    }
    // Reached only when the pack is less than sideDistance away on both sides.
    if (position.y > topHeight) {
        Show(true);
        const float edge = isTrickedByJester ? 0.0f : 1.0f;
        rect->SetAnchors({0.5f, edge}, {0.5f, edge});
        // The mirrored scale below makes the arrow point left; a turn of -90 then points it up,
        // and +90 points it down for the upside-down picture.
        t.SetLocalEulerAngles({0, 0, isTrickedByJester ? kQuarterTurn : -kQuarterTurn});
        // By default an offset of 100 gives 562.5, while 165 gives 928 and is held at 900.
        rect->SetAnchoredPosition(
            {std::clamp(s * dx * topScale, -topXLimit, topXLimit), isTrickedByJester ? -topY : topY});
        t.SetLocalScale({-1, 1, 1});
        return;
    }
    Show(false);
}
