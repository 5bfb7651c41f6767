/*
 * Emits, moves and draws one system's particles. LateUpdate passes the frame's delta to Simulate,
 * which ages and moves the living particles, then turns the elapsed time into spans within a
 * cycle. EmitSegment works out how many particles a span owes, and Spawn builds each one. Submit
 * only reads the resulting particles and turns them into a single item of triangles. PlaySelf and
 * StopSelf steer all this through playing_, and time_ runs from the last effective Play.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"

namespace eng {

static const bool kRegistered = RegisterComponent<ParticleSystem>("ParticleSystem");

bool SettingTraits<EmissionShape>::Read(const nlohmann::json& j, EmissionShape& v, SettingsVisitor&) {
    if (!j.is_string()) return false;
    const std::string s = j.get<std::string>();
    if (s == "circle")
        v = EmissionShape::Circle;
    else if (s == "cone")
        v = EmissionShape::Cone;
    else if (s == "box")
        v = EmissionShape::Box;
    else
        return false;
    return true;
}

void SettingTraits<EmissionShape>::Write(EmissionShape v, nlohmann::json& out) {
    out = v == EmissionShape::Circle ? "circle" : v == EmissionShape::Box ? "box" : "cone";
}

// Keys left out keep whatever `v` already holds, so a burst may name only the fields it changes.
bool SettingTraits<Burst>::Read(const nlohmann::json& j, Burst& v, SettingsVisitor& s) {
    if (!j.is_object()) return false;
    // An unknown key fails the whole burst, so a misspelt one is not silently ignored.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "time" && it.key() != "count" && it.key() != "cycles" && it.key() != "interval")
            return false;
    auto number = [&](const char* key, float& out) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        if (!it->is_number()) return false;
        out = it->get<float>();
        return true;
    };
    if (!number("time", v.time) || !number("interval", v.interval)) return false;
    if (auto it = j.find("count"); it != j.end() && !SettingTraits<Range>::Read(*it, v.count, s))
        return false;
    if (auto it = j.find("cycles"); it != j.end()) {
        // A count written as 2.0 is a float in JSON and is refused here.
        if (!it->is_number_integer()) return false;
        v.cycles = it->get<int>();
    }
    return true;
}

void SettingTraits<Burst>::Write(const Burst& v, nlohmann::json& out) {
    out = {{"time", v.time}, {"cycles", v.cycles}, {"interval", v.interval}};
    SettingTraits<Range>::Write(v.count, out["count"]);
}

// Only the tunable fields go to the visitor; run state such as playing_, time_ and the living
// particles stays out.
void ParticleSystem::Settings(SettingsVisitor& s) {
    s("duration", duration);
    s("looping", looping);
    s("playOnAwake", playOnAwake);
    s("startDelay", startDelay);
    s("startLifetime", startLifetime);
    s("startSpeed", startSpeed);
    s("startSize", startSize);
    s("startRotation", startRotation);
    s("angularVelocity", angularVelocity);
    s("startColor", startColor);
    s("gravity", gravity);
    s("drag", drag);
    s("maxParticles", maxParticles);
    s("worldSpace", worldSpace);
    s("useUnscaledTime", useUnscaledTime);
    s("randomSeed", randomSeed);
    s("destroyWhenDone", destroyWhenDone);
    s("rateOverTime", rateOverTime);
    s("bursts", bursts);
    s("shape", shape);
    s("radius", radius);
    s("arc", arc);
    s("angle", angle);
    s("boxSize", boxSize);
    s("shapePosition", shapePosition);
    s("shapeRotation", shapeRotation);
    s("emitFromEdge", emitFromEdge);
    s("sizeOverLifetime", sizeOverLifetime);
    s("colorOverLifetime", colorOverLifetime);
    s("sprite", sprite);
    s("color", color);
    s("sortingLayer", sortingLayer);
    s("sortingOrder", sortingOrder);
}

void ParticleSystem::Awake() {
    // A second Awake must not restart the random sequence, hence the flag.
    if (!seeded_) {
        // Our own generator: effects never shift the game's random sequence.
        random_.Seed(randomSeed ? randomSeed : world().NextStreamSeed());
        seeded_ = true;
    }
    if (playOnAwake) PlaySelf();
}

template <class F>
void ParticleSystem::ForTree(F&& f) {
    std::vector<ParticleSystem*> all;
    object().GetComponentsInChildren(all, true);
    for (ParticleSystem* p : all) f(*p);
}

void ParticleSystem::Play(bool withChildren) {
    if (withChildren)
        ForTree([](ParticleSystem& p) { p.PlaySelf(); });
    else
        PlaySelf();
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    if (withChildren)
        ForTree([clear](ParticleSystem& p) { p.StopSelf(clear); });
    else
        StopSelf(clear);
}

// Removes the living particles only. playing_ and time_ stay as they are, so a playing system goes
// on emitting.
void ParticleSystem::Clear(bool withChildren) {
    if (withChildren)
        ForTree([](ParticleSystem& p) { p.particles_.clear(); });
    else
        particles_.clear();
}

// Does nothing while already playing, so Play is not a restart; Stop first for that. Forgetting
// the last emitter position keeps the first step from spreading particles along the way from
// wherever the object stood before.
void ParticleSystem::PlaySelf() {
    if (playing_) return;
    playing_ = true;
    time_ = 0;
    rateCarry_ = 0;
    haveLastEmitter_ = false;
}

void ParticleSystem::StopSelf(bool clear) {
    playing_ = false;
    if (clear) particles_.clear();
}

// Also true during the start delay, when the difference is negative: with startDelay 2 and
// duration 5 a one-shot emits until time_ reaches 7.
bool ParticleSystem::isEmitting() const {
    return playing_ && (looping || time_ - startDelay < duration);
}

// Picks a point and direction in the emitter's space, then the particle's own values. The order of
// the random draws matters: changing it changes what a given randomSeed produces. `emitterOffset`
// counts only in world space.
void ParticleSystem::Spawn(Vec2 emitterOffset) {
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    Vec2 lp, ld;
    switch (shape) {
        case EmissionShape::Circle: {
            const float a = random_.Range(0.0f, arc) * kDeg2Rad;
            // The square root spreads particles evenly over the area: a draw of 0.25 lands at half
            // the radius, and that inner half holds just a quarter of the disc.
            const float r = emitFromEdge ? radius : radius * std::sqrt(random_.Value());
            ld = {std::cos(a), std::sin(a)};
            lp = ld * r;
            break;
        }
        case EmissionShape::Cone: {
            lp = {random_.Range(-radius, radius), 0};
            const float a = random_.Range(-angle, angle) * kDeg2Rad;
            // The angle is measured from +y, so 0 gives (0, 1) and positive angles lean towards
            // -x.
            ld = {-std::sin(a), std::cos(a)};
            break;
        }
        case EmissionShape::Box:
            lp = {random_.Range(-boxSize.x, boxSize.x) * 0.5f, random_.Range(-boxSize.y, boxSize.y) * 0.5f};
            ld = {0, 1};
            break;
    }
    // Turning comes before the shift, so shapePosition itself is not rotated.
    if (shapeRotation != 0) {
        const float c = std::cos(shapeRotation * kDeg2Rad), s = std::sin(shapeRotation * kDeg2Rad);
        lp = {c * lp.x - s * lp.y, s * lp.x + c * lp.y};
        ld = {c * ld.x - s * ld.y, s * ld.x + c * ld.y};
    }
    lp += shapePosition;

    Particle p;
    p.lifetime = startLifetime.Pick(random_);
    const float speed = startSpeed.Pick(random_);
    p.size = startSize.Pick(random_);
    p.rotation = startRotation.Pick(random_);
    p.angularVelocity = angularVelocity.Pick(random_);
    p.color = startColor.Pick(random_);
    // Submit divides age by lifetime, so a particle with no lifetime must not get into the list.
    if (p.lifetime <= 0) return;
    // World-space particles are fixed at birth and stay behind when the emitter moves. The
    // direction is normalised after the transform, so the object's scale alters where they start
    // but not their speed. Local ones are transformed at draw time instead and follow the object.
    if (worldSpace) {
        const Affine& m = transform().LocalToWorld();
        p.position = m.Point(Vec3(lp)).xy() + emitterOffset;
        p.velocity = m.Direction(Vec3(ld)).xy().Normalized() * speed;
    } else {
        p.position = lp;
        p.velocity = ld * speed;
    }
    particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) Spawn({});
}

// `from` and `to` are seconds within one cycle, and the span is half open: `from` belongs to it,
// `to` does not.
void ParticleSystem::EmitSegment(double from, double to) {
    // Rate: whole particles, the fraction carried on; spread along the emitter's path this frame.
    rateCarry_ += static_cast<double>(std::max(0.0f, rateOverTime)) * (to - from);
    // At 10 a second and steps of 0.016 s each step adds 0.16: six give 0.96 and no particle, the
    // seventh gives 1.12, one particle and 0.12 carried. The small addend rescues sums that
    // rounding leaves just below a whole number, as ten additions of 0.1 do.
    const int n = static_cast<int>(std::floor(rateCarry_ + 1e-9));
    rateCarry_ -= n;
    const Vec2 here = transform().position().xy();
    const Vec2 back = haveLastEmitter_ && worldSpace ? lastEmitter_ - here : Vec2{};
    // With n = 4 the factors are 0.75, 0.5, 0.25 and 0: the last particle sits at the present
    // position, and the previous one is not used again.
    for (int i = 0; i < n; ++i) Spawn(back * (1.0f - static_cast<float>(i + 1) / static_cast<float>(n)));

    for (const Burst& b : bursts) {
        // The lower limit keeps `at` advancing, so the endless case (cycles <= 0) still reaches
        // `to` and stops.
        const double interval = std::max(b.interval, 1e-3f);
        for (int i = 0; b.cycles <= 0 || i < b.cycles; ++i) {
            const double at = b.time + i * interval;
            if (at >= to || at >= duration) break;
            // A burst due exactly at 0.02 is left by the span 0 to 0.02 and fired by the one
            // starting at 0.02, so it goes off once.
            if (at >= from) Emit(static_cast<int>(std::lround(b.count.Pick(random_))));
        }
    }
}

// New particles are emitted after the movement step, so they are first drawn where they were born,
// at age 0.
void ParticleSystem::Simulate(float dt) {
    if (dt < 0) dt = 0;
    for (Particle& p : particles_) p.age += dt;
    // Removing at age >= lifetime, before anything draws, keeps age / lifetime below 1 for the
    // curves.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    // drag 2 over 0.1 s keeps 0.8 of the speed. Without the limit at 0, a long step with strong
    // drag would reverse the velocity.
    const float keep = drag > 0 ? std::max(0.0f, 1.0f - drag * dt) : 1.0f;
    for (Particle& p : particles_) {
        p.velocity += gravity * dt;
        p.velocity *= keep;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
    }

    if (playing_) {
        const double before = time_;
        time_ += dt;
        // Time since the delay ended: with startDelay 1, a step from 0.9 to 1.1 emits for 0 to 0.1
        // only.
        const double e0 = std::max(0.0, before - startDelay), e1 = time_ - startDelay;
        if (e1 > e0 && duration > 0) {
            if (looping) {
                // Splits the step at cycle ends, so bursts repeat in each cycle. With duration 5,
                // a step from 4.9 to 5.1 becomes 4.9 to 5 and then 0 to 0.1.
                for (double k = std::floor(e0 / duration); k * duration < e1; k += 1) {
                    const double s0 = std::max(e0, k * duration) - k * duration;
                    const double s1 = std::min(e1, (k + 1) * duration) - k * duration;
                    if (s1 > s0) EmitSegment(s0, s1);
                }
            } else if (e0 < duration) {
                EmitSegment(e0, std::min(e1, static_cast<double>(duration)));
            }
        }
        // Tested after emission, so particles born in the final step still keep a one-shot
        // playing.
        if (!looping && e1 >= duration && particles_.empty()) playing_ = false;
    }
    lastEmitter_ = transform().position().xy();
    haveLastEmitter_ = true;

    const bool alive = IsAlive();
    // Acts only on the change from alive to not alive, so a system that has not played yet keeps
    // its object.
    if (wasAlive_ && !alive && destroyWhenDone) world().Destroy(&object());
    wasAlive_ = alive;
}

void ParticleSystem::LateUpdate() {
    const Clock& c = world().clock();
    Simulate(useUnscaledTime ? c.unscaledDeltaTime() : c.deltaTime());
}

void ParticleSystem::Submit(DrawList& list, const Camera* camera) {
    if (!camera || particles_.empty()) return;
    const CameraView& view = camera->renderView();
    const Affine& m = transform().LocalToWorld();
    // The emitter's depth stands for all its particles, which carry no z of their own.
    if (!view.DepthVisible(m.t.z)) return;

    auto place = [&](const Particle& p) { return worldSpace ? p.position : m.Point(Vec3(p.position)).xy(); };
    float biggest = 0;
    Vec2 lo = place(particles_.front()), hi = lo;
    for (const Particle& p : particles_) {
        const float s = p.size * EvaluateCurve(sizeOverLifetime, p.age / p.lifetime);
        biggest = std::max(biggest, s);
        const Vec2 q = place(p);
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
    }
    // A corner lies at most about 0.71 of the longer side from the centre, so padding by the full
    // side covers any rotation.
    const Vec2 pad{biggest, biggest};
    if (biggest <= 0 || !view.Overlaps(lo - pad, hi + pad)) return;

    if (!renderer_) renderer_ = &Renderer::Of(world());
    const Sprite& picture = sprite ? *sprite : Sprite::Disc();
    // One raster for the whole system, at its biggest particle: one batch, one atlas entry.
    const SpriteRegion region =
        renderer_->atlas().Get(picture, biggest * view.pixelsPerUnit, biggest * view.pixelsPerUnit);
    if (!region) return;
    const Vec2 natural = picture.size();
    const float aspect = natural.y > 0 ? natural.x / natural.y : 1.0f;

    // The buffer is a member so that its capacity is reused from frame to frame.
    verts_.clear();
    verts_.reserve(particles_.size() * 6);
    for (const Particle& p : particles_) {
        const float u = p.age / p.lifetime;
        const float s = p.size * EvaluateCurve(sizeOverLifetime, u);
        if (s <= 0) continue;
        const Color c = p.color * EvaluateGradient(colorOverLifetime, u) * color;
        if (c.a <= 0) continue;
        const Vec2 at = place(p);
        float cs = 1, sn = 0;
        if (p.rotation != 0) {
            cs = std::cos(p.rotation * kDeg2Rad);
            sn = std::sin(p.rotation * kDeg2Rad);
        }
        // `s` is the longer side; the sprite keeps its proportions.
        const float hw = aspect >= 1 ? s * 0.5f : s * 0.5f * aspect,
                    hh = aspect >= 1 ? s * 0.5f / aspect : s * 0.5f;
        // Half-extents along the particle's turned axes. With s = 1, an aspect of 2 gives 0.5 by
        // 0.25, and an aspect of 0.5 gives 0.25 by 0.5.
        const Vec2 ax{cs * hw, sn * hw}, ay{-sn * hh, cs * hh};
        const Vec2 corners[4] = {at - ax - ay, at + ax - ay, at + ax + ay, at - ax + ay};
        const Vec2 uv[4] = {{region.uv0.x, region.uv0.y},
                            {region.uv1.x, region.uv0.y},
                            {region.uv1.x, region.uv1.y},
                            {region.uv0.x, region.uv1.y}};
        const DrawVertex q[6] = {{corners[0], uv[0], c}, {corners[1], uv[1], c}, {corners[2], uv[2], c},
                                 {corners[0], uv[0], c}, {corners[2], uv[2], c}, {corners[3], uv[3], c}};
        verts_.insert(verts_.end(), q, q + 6);
    }
    // Particles go in as one item, oldest first, so newer ones lie on top and nothing else can
    // sort between them.
    if (!verts_.empty())
        list.AddTriangles(region.image, DrawSpace::World, sortingLayer, sortingOrder, verts_.data(),
                          verts_.size());
}

}  // namespace eng
