#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/Input.h"
#include "platform/Object.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerReceiver.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"

namespace eng {

namespace {
// After the systems that read the window, so the layout sees this frame's size.
constexpr int kSystemOrder = 100;
constexpr int kMousePointer = -1;

std::vector<Canvas*> RootCanvases(World& world, bool includeInactive) {
    std::vector<Canvas*> roots;
    world.ForEach<Canvas>(
        [&](Canvas& c) {
            if (c.isRootCanvas()) roots.push_back(&c);
        },
        includeInactive);
    std::sort(roots.begin(), roots.end(),
              [](Canvas* a, Canvas* b) { return a->drawSerial() < b->drawSerial(); });
    return roots;
}
}  // namespace

UiSystem::UiSystem(World& world) : world_(world) {}
UiSystem::~UiSystem() = default;

UiSystem& UiSystem::Of(World& world) {
    if (UiSystem* s = world.GetSystem<UiSystem>()) return *s;
    return *world.AddSystem(std::make_unique<UiSystem>(world), kSystemOrder);
}

FontLibrary& UiSystem::fonts() {
    if (!fonts_) fonts_ = std::make_unique<FontLibrary>();
    return *fonts_;
}

int UiSystem::RankOf(Canvas& canvas) {
    if (canvas.rank_.value < 0) canvas.rank_.value = nextRank_++;
    return canvas.rank_.value;
}

void UiSystem::LayoutAll() {
    // Ranks follow creation, which is also the order the renderer submits in.
    const std::vector<Canvas*> roots = RootCanvases(world_, true);
    int rank = 0;
    for (Canvas* c : roots) c->rank_.value = rank++;
    nextRank_ = rank;
    for (Canvas* c : roots)
        if (c->object().activeInHierarchy()) c->Layout();
}

Object* UiSystem::HitTest(Vec2 screen) {
    struct Key {
        int tier, layer, order;  // overlay above world, then as drawn
        bool operator>=(const Key& o) const {
            if (tier != o.tier) return tier > o.tier;
            if (layer != o.layer) return layer > o.layer;
            return order >= o.order;
        }
    };
    Object* best = nullptr;
    Key bestKey{};
    const Camera* camera = Camera::Main(world_);
    for (Canvas* c : RootCanvases(world_, false)) {
        if (!c->enabled()) continue;
        Vec2 point = screen;
        if (!c->isOverlay()) {
            if (!camera) continue;  // nothing shows a world canvas
            point = camera->View().ScreenToWorld(screen);
        }
        const int tier = c->isOverlay() ? 1 : 0;
        // Visited bottom first, so among equals the later one (drawn on top) wins.
        c->ForEachGraphic([&](Graphic& g, int layer, int order) {
            if (!g.raycastTarget) return;
            RectTransform* rt = g.rectTransform();
            if (!rt || !rt->ContainsWorldPoint(point)) return;
            const Key key{tier, layer, order};
            if (!best || key >= bestKey) {
                best = &g.object();
                bestKey = key;
            }
        });
    }
    return best;
}

Object* UiSystem::EventTarget(Object* element) {
    for (Object* o = element; o; o = o->parent())
        for (auto& c : o->components())
            if (c->enabled() && dynamic_cast<PointerReceiver*>(c.get())) return o;
    return element;
}

void UiSystem::BeginFrame(World&) {
    LayoutAll();
    ReadPointer();
}

void UiSystem::ReadPointer() {
    Input& in = world_.input();
    if (!in.isPhone()) {
        if (down_ && pointerId_ != kMousePointer) Release(lastPosition_);  // the platform changed under us
        if (in.GetMouseButtonDown(0)) Press(in.mousePosition(), kMousePointer);
        // Both edges in one frame (a quick tap between two frames) give a press and a release.
        if (down_ && (in.GetMouseButtonUp(0) || !in.GetMouseButton(0))) Release(in.mousePosition());
        fingersSeen_.clear();
        return;
    }
    std::vector<int> present;
    for (int i = 0; i < in.touchCount(); ++i) present.push_back(in.GetTouch(i).fingerId);
    if (down_) {
        bool found = false;
        for (int i = 0; i < in.touchCount(); ++i) {
            const Touch t = in.GetTouch(i);
            if (t.fingerId != pointerId_) continue;
            found = true;
            lastPosition_ = t.position;
            if (t.phase == Touch::Phase::Ended) Release(t.position);
        }
        if (!found) Release(lastPosition_);
    } else if (in.touchCount() > 0) {
        const Touch t = in.GetTouch(0);
        // A touch that began and ended between two frames is seen only as ended.
        const bool fresh =
            t.phase == Touch::Phase::Began ||
            (t.phase == Touch::Phase::Ended &&
             std::find(fingersSeen_.begin(), fingersSeen_.end(), t.fingerId) == fingersSeen_.end());
        if (fresh) {
            Press(t.position, t.fingerId);
            if (t.phase == Touch::Phase::Ended) Release(t.position);
        }
    }
    fingersSeen_ = std::move(present);
}

void UiSystem::Press(Vec2 position, int pointerId) {
    Object* target = EventTarget(HitTest(position));
    down_ = true;
    pointerId_ = pointerId;
    lastPosition_ = position;
    pressTarget_ = Ref<Object>(target);
    if (target) Deliver(target, Hook::Down, PointerEvent{position, pointerId});
}

void UiSystem::Release(Vec2 position) {
    down_ = false;
    Object* target = pressTarget_.get();
    pressTarget_.Reset();
    if (!target) return;
    // Where the finger is now, before the release's own handlers change the screen.
    Object* under = EventTarget(HitTest(position));
    const PointerEvent e{position, pointerId_};
    Deliver(target, Hook::Up, e);
    if (under == target && target->activeInHierarchy()) Deliver(target, Hook::Click, e);
}

void UiSystem::Deliver(Object* target, Hook hook, const PointerEvent& e) {
    if (!target || target->isDestroyRequested()) return;
    // Handlers may switch things off or destroy them: hold weak references, check each.
    std::vector<Ref<Component>> components;
    for (auto& c : target->components()) components.emplace_back(c.get());
    for (auto& ref : components) {
        Component* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        switch (hook) {
            case Hook::Down:
                c->OnPointerDown(e);
                break;
            case Hook::Up:
                c->OnPointerUp(e);
                break;
            case Hook::Click:
                c->OnPointerClick(e);
                break;
        }
    }
}

void UiSystem::Dump(World&, nlohmann::json& out) {
    // Merged into "ui": the game's screen flow adds its own keys there.
    nlohmann::json& ui = out["ui"];
    Object* pressed = pressTarget_.get();
    ui["pointer"] = {{"down", down_},
                     {"target", pressed ? nlohmann::json(pressed->Path()) : nlohmann::json()}};
    nlohmann::json texts = nlohmann::json::array();
    world_.ForEach<Text>([&](Text& t) {
        if (t.enabled())
            texts.push_back(
                {{"path", t.object().Path()}, {"text", CleanUtf8(t.text)}});  // dump() throws on bad UTF-8
    });
    ui["texts"] = std::move(texts);
    // Where a script presses an element: its rectangle in viewport fractions (0..1 from the
    // bottom left) as [left, bottom, right, top], for an overlay canvas.
    const Input& in = world_.input();
    const float w = static_cast<float>(std::max(1, in.screenWidth())),
                h = static_cast<float>(std::max(1, in.screenHeight()));
    auto rectOf = [&](Object& o) -> nlohmann::json {
        auto* rt = o.GetComponent<RectTransform>();
        Canvas* c = rt ? rt->canvas() : nullptr;
        if (!c || !c->rootCanvas()->isOverlay()) return nullptr;
        const UiRect r = rt->WorldRect();
        return {r.x / w, r.y / h, (r.x + r.width) / w, (r.y + r.height) / h};
    };
    nlohmann::json buttons = nlohmann::json::array();
    world_.ForEach<Button>([&](Button& b) {
        if (b.enabled())
            buttons.push_back({{"path", b.object().Path()},
                               {"interactable", b.interactable()},
                               {"rect", rectOf(b.object())}});
    });
    ui["buttons"] = std::move(buttons);
    nlohmann::json receivers = nlohmann::json::array();
    world_.ForEach<PointerReceiver>([&](PointerReceiver& p) {
        if (p.enabled() && !dynamic_cast<Button*>(&p))
            receivers.push_back({{"path", p.object().Path()}, {"rect", rectOf(p.object())}});
    });
    ui["receivers"] = std::move(receivers);
}

}  // namespace eng
