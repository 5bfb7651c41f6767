#pragma once
// The base of every behaviour. Override only the hooks you use: the base versions tell the world
// that a class does not need them, and it stops calling them (a scene of ragdoll limbs would
// otherwise pay a call per limb per hook per frame). The order in which the world calls them
// is written down in World.h.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/Handle.h"
#include "platform/Routine.h"

namespace eng {

class Object;
class Transform;
class World;
class SettingsVisitor;
class Component;
// Defined by the physics and input parts of the layer.
struct Collision;
class Collider;
struct PointerEvent;
struct AnimatorNames;

/// What the loader needs to make a component of a type by name and to copy one.
struct ComponentType {
    std::string name;
    std::type_index type;
    std::function<std::unique_ptr<Component>()> create;
    std::function<std::unique_ptr<Component>(const Component&)> clone;  // empty if not copyable
};

/// Registers T under `name` so scene files can use it. Call once per class, from its own .cpp:
///   static const bool kRegistered = eng::RegisterComponent<Enemy_knight>("Enemy_knight");
template <class T>
bool RegisterComponent(std::string_view name);
/// The registered type with this name, or nullptr.
const ComponentType* FindComponentType(std::string_view name);
/// Every registered type, sorted by name.
std::vector<const ComponentType*> AllComponentTypes();
template <class T>
const ComponentType& TypeOf();

class Component {
public:
    Component();
    /// Copies are made when a template is instantiated: the derived class copies its fields, the
    /// base starts a fresh life (no owner, no routines, not awake).
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    Object& object() const { return *object_; }
    Transform& transform() const;
    World& world() const;
    const ComponentType& type() const { return *type_; }

    bool enabled() const { return enabled_; }
    /// A disabled component gets no frame or step hooks; its routines go on.
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // ---- hooks ----
    /// Creation: runs at once when the object is made or copied (after the whole copied tree
    /// exists and its settings are applied), or at its first activation if it starts inactive.
    virtual void Awake() {}
    virtual void OnEnable() {}
    /// Once, before the first physics step or frame hook after creation.
    virtual void Start() {}
    virtual void Update();
    virtual void FixedUpdate();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    /// When the object (or this component) is torn down at the end of a frame; only if awake.
    virtual void OnDestroy() {}
    /// After the object's layer changed.
    virtual void OnLayerChanged() {}
    virtual void OnCollisionEnter(const Collision&);
    virtual void OnCollisionStay(const Collision&);
    virtual void OnCollisionExit(const Collision&);
    virtual void OnTriggerEnter(Collider&);
    virtual void OnTriggerStay(Collider&);
    virtual void OnTriggerExit(Collider&);
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
    /// An animation reached a named event of its clip.
    virtual void OnAnimationEvent(std::string_view) {}
    /// The triggers this class sets on its object's Animator and the events it acts on, so the
    /// loader can check them against the controller (see anim/AnimatorNames.h).
    virtual void AnimatorUses(AnimatorNames&) const {}
    /// Declares the settings a scene file may give, once for the loader and the checker.
    virtual void Settings(SettingsVisitor&) {}

    /// The contact hooks. hears(h) is false once the base version of that hook has run, that is
    /// when the class does not override it: physics builds no events only such components hear.
    /// (So an override never calls Component's own version.)
    enum ContactHook : unsigned {
        kCollisionEnter = 8,
        kCollisionStay = 16,
        kCollisionExit = 32,
        kTriggerEnter = 64,
        kTriggerStay = 128,
        kTriggerExit = 256
    };
    bool hears(ContactHook hook) const { return hooks_ & hook; }

    // ---- timed routines ----
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineId id) const;

    // ---- conveniences ----
    template <class T>
    T* GetComponent() const;
    LifeToken* LifeTokenOf() const { return token_; }

private:
    friend class Object;
    friend class World;
    friend class SceneBuilder;
    friend struct RoutineState;
    enum Flags : unsigned { kUpdate = 1, kFixedUpdate = 2, kLateUpdate = 4 };

    Object* object_ = nullptr;
    const ComponentType* type_ = nullptr;
    LifeToken* token_;
    bool enabled_ = true;
    bool awake_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool onEnableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroyRequested_ = false;
    // Cleared by the base hooks.
    unsigned hooks_ = kUpdate | kFixedUpdate | kLateUpdate | kCollisionEnter | kCollisionStay |
                      kCollisionExit | kTriggerEnter | kTriggerStay | kTriggerExit;
    std::size_t registryIndex_ = 0;
    std::vector<RoutineState*> routines_;
};

namespace detail {
/// The registry's record for a class, made on first use under its compiler name.
const ComponentType& TypeRecord(std::type_index type, std::function<std::unique_ptr<Component>()> create,
                                std::function<std::unique_ptr<Component>(const Component&)> clone);
/// Gives a record its scene-file name; false (and an error line) if the class already has
/// another name or the name belongs to another class.
bool NameComponentType(std::type_index type, std::string_view name);
}  // namespace detail

template <class T>
const ComponentType& TypeOf() {
    // The registry owns the record (it alone writes the name); this keeps the lookup to once.
    static const ComponentType& type = [] {
        std::function<std::unique_ptr<Component>(const Component&)> clone;
        if constexpr (std::is_copy_constructible_v<T>)
            clone = [](const Component& c) { return std::make_unique<T>(static_cast<const T&>(c)); };
        return std::cref(detail::TypeRecord(
            std::type_index(typeid(T)), [] { return std::make_unique<T>(); }, std::move(clone)));
    }();
    return type;
}

template <class T>
bool RegisterComponent(std::string_view name) {
    TypeOf<T>();
    return detail::NameComponentType(std::type_index(typeid(T)), name);
}

}  // namespace eng
