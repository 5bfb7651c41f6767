#include "platform/Component.h"

#include <algorithm>
#include <map>

#include "platform/Object.h"
#include "platform/RoutineState.h"
#include "platform/World.h"

namespace eng {

namespace {
std::map<std::string, const ComponentType*, std::less<>>& Types() {
    static std::map<std::string, const ComponentType*, std::less<>> types;
    return types;
}
}  // namespace

void detail::AddComponentType(const ComponentType* type) {
    Types()[type->name] = type;
}

const ComponentType* FindComponentType(std::string_view name) {
    auto it = Types().find(name);
    return it == Types().end() ? nullptr : it->second;
}

std::vector<const ComponentType*> AllComponentTypes() {
    std::vector<const ComponentType*> out;
    for (auto& [name, t] : Types()) out.push_back(t);
    return out;
}

Component::Component() : token_(TokenRef::Make()) {}
Component::Component(const Component& other)
    : type_(other.type_), token_(TokenRef::Make()), enabled_(other.enabled_) {}

Component::~Component() {
    TokenRef::Kill(token_);
}

Transform& Component::transform() const {
    return object_->transform();
}
World& Component::world() const {
    return object_->world();
}

void Component::Update() {
    hooks_ &= ~kUpdate;
}
void Component::FixedUpdate() {
    hooks_ &= ~kFixedUpdate;
}
void Component::LateUpdate() {
    hooks_ &= ~kLateUpdate;
}
void Component::OnCollisionEnter(const Collision&) {
    hooks_ &= ~kCollisionEnter;
}
void Component::OnCollisionStay(const Collision&) {
    hooks_ &= ~kCollisionStay;
}
void Component::OnCollisionExit(const Collision&) {
    hooks_ &= ~kCollisionExit;
}
void Component::OnTriggerEnter(Collider&) {
    hooks_ &= ~kTriggerEnter;
}
void Component::OnTriggerStay(Collider&) {
    hooks_ &= ~kTriggerStay;
}
void Component::OnTriggerExit(Collider&) {
    hooks_ &= ~kTriggerExit;
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && object_ && object_->activeInHierarchy() && object_->registered_;
}

void Component::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (!object_ || !object_->registered_ || !awake_) return;
    if (enabled && object_->activeInHierarchy())
        world().EnableComponent(this);
    else if (!enabled)
        world().DisableComponent(this);
}

RoutineId Component::StartRoutine(Routine routine) {
    if (!object_ || !object_->registered_ || !object_->activeInHierarchy()) return {};
    return world().StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
    for (RoutineState* s : routines_)
        if (s->id == id) {
            world().StopRoutine(s);
            return;
        }
}

void Component::StopAllRoutines() {
    // StopRoutine edits routines_; take a copy.
    auto copy = routines_;
    for (RoutineState* s : copy) world().StopRoutine(s);
}

bool Component::IsRoutineRunning(RoutineId id) const {
    return std::any_of(routines_.begin(), routines_.end(),
                       [&](RoutineState* s) { return s->id == id && !s->done && !s->cancelled; });
}

}  // namespace eng
