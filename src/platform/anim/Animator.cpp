/*
 * Poses an object and its children from keyframed clips while moving between the states of a
 * controller. Advance cuts a frame's time at the exit times it crosses, fires the events of each
 * piece and then has Apply write the sampled values. States are entered through Enter, which
 * resets the time, the track bindings and the fade. The state index, the trigger flags and the
 * bindings only make sense for the controller in bound_, so the trigger methods and Play compare
 * it with the current one first. serial_ changes with the state, which is how a step notices that
 * an event handler has switched it.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/World.h"
#include "platform/anim/AnimationTarget.h"
#include "platform/anim/AnimatorSystem.h"

namespace eng {

static const bool kRegistered = RegisterComponent<Animator>("Animator");

namespace {
// A chain of exit-time transitions longer than this in one step is a loop in the data.
constexpr int kMaxHopsPerStep = 16;
// A tiny looping clip under a huge step fires its events for at most this many passes.
constexpr long kMaxPassesPerStep = 1000;

// Takes the first component that implements AnimatedLook; further ones on the same object are not
// driven. Null means there is nothing to tint or to give a sprite.
AnimatedLook* LookOf(Object& o) {
    for (auto& c : o.components())
        if (auto* look = dynamic_cast<AnimatedLook*>(c.get())) return look;
    return nullptr;
}
}  // namespace

// Only settings are copied. The bindings point at the source's own children and the state belongs
// to its run, so those members keep their default initializers and the copy is bound afresh.
Animator::Animator(const Animator& o)
    : Component(o),
      controller(o.controller),
      speed(o.speed),
      unscaledTime(o.unscaledTime),
      keepStateOnDisable(o.keepStateOnDisable) {}

void Animator::Settings(SettingsVisitor& s) {
    s("controller", controller);
    s("speed", speed);
    s("unscaledTime", unscaledTime);
    s("keepStateOnDisable", keepStateOnDisable);
}

// Needs a controller and state_ >= 0, since neither is checked here; callers make sure of both
// first.
const AnimationClip& Animator::Clip() const {
    return Ctl()->clips[static_cast<std::size_t>(Ctl()->states[static_cast<std::size_t>(state_)].clip)];
}

void Animator::SetController(const AnimatorController* c) {
    controller = c ? Asset<AnimatorController>(c, c->name) : Asset<AnimatorController>();
    bound_ = nullptr;
    state_ = -1;
    ++serial_;  // an event handler that swaps controllers ends the step it was called from
    bindings_.clear();
    // While inactive, bound_ stays null and OnEnable makes the entry later. Until then the trigger
    // methods and Play do nothing.
    if (c && isActiveAndEnabled()) {
        bound_ = c;
        triggers_.assign(c->triggers.size(), 0);
        Enter(c->defaultState, 0, 0);
        Apply();
    }
}

void Animator::OnEnable() {
    AnimatorSystem::Of(world());
    const AnimatorController* c = Ctl();
    if (!c) return;
    // The old state index is reused only if it was made for this same controller; in another one
    // it could name a different state or none.
    if (keepStateOnDisable && bound_ == c && state_ >= 0) {
        Bind();
        return;
    }
    bound_ = c;
    triggers_.assign(c->triggers.size(), 0);
    Enter(c->defaultState, 0, 0);
    Apply();
}

void Animator::SetTrigger(std::string_view name) {
    const AnimatorController* c = Ctl();
    if (!c || bound_ != c) return;
    int t = c->FindTrigger(name);
    if (t < 0) {
        // Declared names are checked at load (AnimatorUses); this is one that was not declared.
        Log::Once(LogLevel::Warning, "anim:trigger:" + c->name + ":" + std::string(name), "animation '",
                  c->name, "' has no transition on trigger '", name, "'");
        return;
    }
    // The flag is only recorded here. Advance looks at it, so several triggers set in one frame
    // compete in the order of the state's transition list, not in the order they were set.
    triggers_[static_cast<std::size_t>(t)] = 1;
}

void Animator::ResetTrigger(std::string_view name) {
    const AnimatorController* c = Ctl();
    if (!c || bound_ != c) return;
    if (int t = c->FindTrigger(name); t >= 0) triggers_[static_cast<std::size_t>(t)] = 0;
}

bool Animator::GetTrigger(std::string_view name) const {
    const AnimatorController* c = Ctl();
    if (!c || bound_ != c) return false;
    int t = c->FindTrigger(name);
    return t >= 0 && triggers_[static_cast<std::size_t>(t)];
}

bool Animator::Play(std::string_view state, float normalizedTime) {
    const AnimatorController* c = Ctl();
    if (!c || bound_ != c) return false;
    int s = c->FindState(state);
    if (s < 0) return false;
    // A start above 1 is allowed: 2.25 in a 0.6 s clip gives a time of 1.35 s. Triggers that are
    // already set stay set.
    Enter(s, std::max(0.0f, normalizedTime), 0);
    Apply();
    return true;
}

const std::string& Animator::currentStateName() const {
    static const std::string kNone;
    const AnimatorController* c = Ctl();
    if (!c || bound_ != c || state_ < 0) return kNone;
    return c->states[static_cast<std::size_t>(state_)].name;
}

float Animator::normalizedTime() const {
    const AnimatorController* c = Ctl();
    if (!c || bound_ != c || state_ < 0) return 0;
    return static_cast<float>(time_ / Clip().length);
}

void Animator::Enter(int state, float normalizedOffset, float fade) {
    state_ = state;
    ++serial_;
    time_ = static_cast<double>(normalizedOffset) * Clip().length;
    eventsAtStart_ = true;
    Bind();
    blendTotal_ = blendLeft_ = 0;
    if (fade > 0) {
        // Fade from wherever the objects are now, which also covers a fade cut short by another.
        const AnimationClip& clip = Clip();
        // Advance does not pose the objects between two transitions of one step, so the fade
        // starts from the pose they last had, not from the old clip's pose at the moment of the
        // transition.
        for (std::size_t i = 0; i < bindings_.size(); ++i)
            if (Object* o = bindings_[i].target.get()) bindings_[i].from = Current(clip.tracks[i], *o);
        blendTotal_ = blendLeft_ = fade;
    }
}

void Animator::Bind() {
    const AnimationClip& clip = Clip();
    // Binding i belongs to track i of the current clip. The fresh entries also forget the last
    // sprite key, so the next Apply sets the sprite again.
    bindings_.assign(clip.tracks.size(), Binding{});
    for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
        const std::string& path = clip.tracks[i].path;
        Object* o = path.empty() ? &object() : object().Find(path);
        if (!o)
            Log::Once(LogLevel::Warning, "anim:path:" + Ctl()->name + ":" + path, "animation '", Ctl()->name,
                      "': no object at '", path, "' under ", object().Path(), "; that track is skipped");
        bindings_[i].target = Ref<Object>(o);
    }
}

// Uses the same layout as a track's key values, so that Apply can blend the two element by
// element.
std::array<float, 4> Animator::Current(const AnimTrack& t, Object& o) const {
    const Transform& tr = o.transform();
    switch (t.property) {
        case AnimProperty::Position: {
            Vec3 p = tr.localPosition();
            return {p.x, p.y, p.z, 0};
        }
        case AnimProperty::Rotation:
            return {tr.localEulerAngles().z, 0, 0, 0};
        case AnimProperty::Scale: {
            Vec3 s = tr.localScale();
            return {s.x, s.y, s.z, 0};
        }
        default:
            return t.values.front();  // looks have no getter: colours do not fade across states
    }
}

// Writes only what the current clip has tracks for; anything else keeps what an earlier state left
// there.
void Animator::Apply() {
    const AnimationClip& clip = Clip();
    const float at = clip.Local(time_);
    // Weight of the new clip: with 0.05 s left of a 0.2 s fade it is 0.75. Right after Enter it is
    // 0, which leaves the old pose in place.
    const float w = blendLeft_ > 0 ? 1 - blendLeft_ / blendTotal_ : 1;
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        Object* o = bindings_[i].target.get();
        if (!o) continue;
        const AnimTrack& t = clip.tracks[i];
        Binding& b = bindings_[i];
        Transform& tr = o->transform();
        switch (t.property) {
            case AnimProperty::Position:
            case AnimProperty::Scale: {
                auto v = t.Sample(at);
                for (int k = 0; k < 3; ++k) v[k] = LerpUnclamped(b.from[k], v[k], w);
                bool pos = t.property == AnimProperty::Position;
                Vec3 cur = pos ? tr.localPosition() : tr.localScale();
                // A track with two numbers per key leaves z alone, so depth set elsewhere survives
                // the animation.
                Vec3 next{v[0], v[1], t.components == 3 ? v[2] : cur.z};
                if (w < 1 && t.components != 3) next.z = cur.z;
                pos ? tr.SetLocalPosition(next) : tr.SetLocalScale(next);
                break;
            }
            case AnimProperty::Rotation: {
                float z = t.Sample(at)[0];
                // Blends along the signed difference instead of the raw numbers: from 350 to 10
                // degrees is a turn of 20, so half way is 360 and not 180.
                if (w < 1) z = b.from[0] + DeltaAngle(b.from[0], z) * w;
                Vec3 e = tr.localEulerAngles();
                tr.SetLocalEulerAngles({e.x, e.y, z});
                break;
            }
            case AnimProperty::Active:
                o->SetActive(t.values[t.KeyAt(at)][0] > 0.5f);
                break;
            case AnimProperty::Sprite: {
                std::size_t k = t.KeyAt(at);
                // The sprite is set only when the key changes, so one set by other code stays
                // until the next key or state.
                if (k == b.lastKey) break;
                if (AnimatedLook* look = LookOf(*o)) look->SetAnimatedSprite(t.sprites[k]);
                b.lastKey = k;
                break;
            }
            case AnimProperty::Color: {
                auto v = t.Sample(at);
                if (AnimatedLook* look = LookOf(*o)) look->SetAnimatedColor({v[0], v[1], v[2], v[3]});
                break;
            }
        }
    }
}

bool Animator::FireEvents(double from, double to) {
    // A step of no length fires nothing and leaves eventsAtStart_ alone, so events at the entry
    // time stay due until time really moves.
    if (!(to > from)) return true;
    bool withStart = std::exchange(eventsAtStart_, false);
    const AnimationClip& clip = Clip();
    if (clip.events.empty()) return true;
    const double len = clip.length;
    long k0 = 0, k1 = 0;
    if (clip.loop) {
        k0 = static_cast<long>(std::floor(from / len));
        k1 = static_cast<long>(std::floor(to / len));
        // When the step spans too many passes, the earliest ones are dropped and the latest still
        // fire.
        k0 = std::max(k0, k1 - kMaxPassesPerStep);
    }
    const unsigned serial = serial_;
    const auto& events = clip.events;  // the controller outlives this call whatever handlers do
    for (long k = k0; k <= k1; ++k)
        for (const AnimEvent& e : events) {
            double at = static_cast<double>(k) * len + e.time;
            // The end of the range is included and the start is not, except just after entering a
            // state. An event exactly on a step boundary therefore fires once, in the earlier
            // step.
            if (at < from || at > to || (at == from && !withStart)) continue;
            // Handlers read the event's own time; the caller moves on to the step's end after.
            time_ = at;
            // Index loop: a handler may add components; they hear the rest.
            auto& comps = object().components();
            for (std::size_t i = 0; i < comps.size(); ++i) comps[i]->OnAnimationEvent(e.name);
            // Checked after the inner loop, so all components hear this event even if the first
            // one changes the state; the old clip's later events are then dropped.
            if (serial_ != serial) return false;
        }
    return true;
}

// The first match in list order wins. A transition without a trigger has an exit time, which Parse
// insists on, so a negative exit time here means that its trigger is set.
const AnimTransition* Animator::ReadyTransition() const {
    const AnimatorController& c = *Ctl();
    double norm = time_ / Clip().length;
    for (int i : c.TransitionsFrom(state_)) {
        const AnimTransition& t = c.transitions[static_cast<std::size_t>(i)];
        bool triggered = t.trigger >= 0 && triggers_[static_cast<std::size_t>(t.trigger)];
        if (t.trigger >= 0 && !triggered) continue;
        // Without a trigger only a passed exit time moves on; crossing it is Advance's job.
        if (t.exitTime < 0 || norm >= t.exitTime) return &t;
    }
    return nullptr;
}

void Animator::Take(const AnimTransition& t) {
    // Only the trigger of the transition taken is used up; others stay set for the new state.
    if (t.trigger >= 0) triggers_[static_cast<std::size_t>(t.trigger)] = 0;
    Enter(t.to, t.offset, t.duration);
}

// Example: with dt 0.5, a state speed of 2 and a 0.4 s clip with exit time 1, the step would cover
// 1 s of clip. The exit comes at 0.4 s and uses 0.2 s, so the next state gets the other 0.3 s in
// the same frame.
void Animator::Advance(float dt) {
    const AnimatorController* c = Ctl();
    if (!c) return;
    // The controller field can come to hold another controller without SetController. Old indices
    // must not be used with it, so it starts over in its default state.
    if (bound_ != c) {
        bound_ = c;
        triggers_.assign(c->triggers.size(), 0);
        Enter(c->defaultState, 0, 0);
    }
    double left = static_cast<double>(std::max(0.0f, dt)) * std::max(0.0f, speed);  // animator seconds
    for (int hops = 0;; ++hops) {
        // Each transition taken counts as a hop. Giving up here ends the loop in whatever state it
        // reached, which is still posed below.
        if (hops > kMaxHopsPerStep) {
            Log::Once(LogLevel::Warning, "anim:hops:" + c->name, "animation '", c->name,
                      "': transitions go round in a circle without time passing");
            break;
        }
        if (const AnimTransition* t = ReadyTransition()) {
            Take(*t);
            continue;
        }
        const double rate = c->states[static_cast<std::size_t>(state_)].speed;
        const double step = left * rate;  // clip seconds
        const double len = Clip().length;
        // The first exit time this step crosses, with its trigger (if any) already set.
        const AnimTransition* next = nullptr;
        double nextAt = std::numeric_limits<double>::infinity();
        for (int i : c->TransitionsFrom(state_)) {
            const AnimTransition& t = c->transitions[static_cast<std::size_t>(i)];
            if (t.exitTime < 0 || (t.trigger >= 0 && !triggers_[static_cast<std::size_t>(t.trigger)]))
                continue;
            double at = t.exitTime * len;
            // Exit times at or before time_ were already handled by ReadyTransition. The strict
            // comparison with nextAt lets the earlier list entry win a tie.
            if (at > time_ && at <= time_ + step && at < nextAt) next = &t, nextAt = at;
        }
        const double from = time_;
        if (!next) {
            // On false the handler has already put the animator into its new state, so touching
            // time_ or posing here would disturb that state.
            if (!FireEvents(from, from + step)) return;
            time_ = from + step;
            break;
        }
        if (!FireEvents(from, nextAt)) return;
        // A crossing needs a step above 0, so rate cannot be 0 in this division. The clamp catches
        // rounding just below zero.
        left = std::max(0.0, left - (nextAt - from) / rate);
        time_ = nextAt;
        Take(*next);
    }
    // By now left holds only the time since the last state was entered, so a fade begun in
    // mid-step advances by just that part. It runs in animator seconds, without the state's own
    // speed.
    if (blendLeft_ > 0) blendLeft_ = std::max(0.0f, blendLeft_ - static_cast<float>(left));
    Apply();
}

}  // namespace eng
