/*
 * Keeps the registry of component classes and the part of a component's life that it decides
 * itself, handing the rest to its World. Records owns one entry per C++ type, and Types maps
 * scene-file names to those same entries, so a class needs its record before it can be named. The
 * base hooks only clear their own bit in hooks_, which is how a class without an override is found
 * out. Enabling and starting routines check the object's state here first, then go to the world.
 */
#include "platform/Component.h"

#include <algorithm>
#include <map>

#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/RoutineState.h"
#include "platform/World.h"

namespace eng {

namespace {
// Function statics: components register from other files' static initialisers, in any order.
std::map<std::string, const ComponentType*, std::less<>>& Types() {
    static std::map<std::string, const ComponentType*, std::less<>> types;
    return types;
}
std::map<std::type_index, std::unique_ptr<ComponentType>>& Records() {
    static std::map<std::type_index, std::unique_ptr<ComponentType>> records;
    return records;
}
}  // namespace

const ComponentType& detail::TypeRecord(std::type_index type,
                                        std::function<std::unique_ptr<Component>()> create,
                                        std::function<std::unique_ptr<Component>(const Component&)> clone) {
    auto& record = Records()[type];
    // The first call for a type fixes its factories; later calls get the same record and their own
    // arguments are dropped. The record keeps its address as the map grows, so Types can point to
    // it.
    if (!record)
        record = std::make_unique<ComponentType>(
            ComponentType{type.name(), type, std::move(create), std::move(clone)});
    return *record;
}

bool detail::NameComponentType(std::type_index type, std::string_view name) {
    // at() throws if the type has no record yet, so TypeOf must have run, as RegisterComponent
    // makes sure.
    ComponentType& record = *Records().at(type);
    auto taken = Types().find(name);
    if (taken != Types().end() && taken->second != &record) {
        Log::Error("component name '", name, "' is taken by another class; ", type.name(), " not registered");
        return false;
    }
    // Finding this record under its own name means the class was registered before. One registered
    // as "A" is refused as "B", while "A" a second time passes and rewrites the same entry.
    if (taken == Types().end() && Types().count(record.name) && Types().at(record.name) == &record) {
        Log::Error("component '", record.name, "' cannot also be registered as '", name, "'");
        return false;
    }
    record.name = std::string(name);
    Types()[record.name] = &record;
    return true;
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
    // Until the object is registered and the component awake, only the flag changes. After that,
    // enabling on an inactive object also stops at the flag, while disabling goes to the world
    // either way.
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
            // This edits routines_, so the loop must end here and not step on.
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
