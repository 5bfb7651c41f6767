#pragma once
// A data-driven particle emitter. After Play it runs for `duration` seconds (again and again when
// looping), emitting `rateOverTime` particles a second plus its bursts, from its shape, placed
// by its object's world transform (scale and mirroring included). Each particle lives its start
// lifetime, moves with its start speed along the shape's direction, falls with `gravity`
// (world units/s²), slows with `drag` (fraction of speed lost per second), turns with its
// angular velocity, and is drawn as its sprite (a disc when none) scaled by sizeOverLifetime
// and tinted by startColor x colorOverLifetime x color.
//
// Shapes (in the emitter's own space, turned by shapeRotation degrees, moved by shapePosition):
//   "circle": from inside a circle of `radius` (on its rim with emitFromEdge), over `arc` degrees
//             from +x, outwards;
//   "cone":   from a base line of 2 x `radius` across +y, within `angle` degrees either side of +y;
//   "box":    from inside a box of `boxSize`, along +y.
//
// Angles are degrees, counter-clockwise. Time is game time (unscaled with useUnscaledTime).
// Stop ends emission (existing particles live on; isPlaying turns false at once); a one-shot
// system stays playing until its last particle dies. Play, Stop and Clear act on the particle
// systems below this one too, unless told not to.
#include <cstdint>
#include <vector>

#include "platform/Asset.h"
#include "platform/Random.h"
#include "platform/render/Curves.h"
#include "platform/render/Drawable.h"
#include "platform/render/Sprite.h"

namespace eng {

class Renderer;

enum class EmissionShape : std::uint8_t { Circle, Cone, Box };

struct Burst {
    float time = 0;         // seconds into the cycle
    Range count{10};        // particles, rounded
    int cycles = 1;         // how many times; 0 for as long as the cycle lasts
    float interval = 0.1f;  // seconds between them
};

template <>
struct SettingTraits<EmissionShape> {
    static bool Read(const nlohmann::json& j, EmissionShape& v, SettingsVisitor&);
    static void Write(EmissionShape v, nlohmann::json& out);
    static const char* Expected() { return "\"circle\", \"cone\" or \"box\""; }
};

template <>
struct SettingTraits<Burst> {
    static bool Read(const nlohmann::json& j, Burst& v, SettingsVisitor& s);
    static void Write(const Burst& v, nlohmann::json& out);
    static const char* Expected() {
        return "{\"time\": s, \"count\": n or [min, max], \"cycles\": n, \"interval\": s}";
    }
};

class ParticleSystem : public Drawable {
public:
    struct Particle {
        Vec2 position;  // world space, or the emitter's own when !worldSpace
        Vec2 velocity;
        float age = 0, lifetime = 1;
        float size = 1;
        float rotation = 0, angularVelocity = 0;
        Color color;
    };

    // ---- main ----
    float duration = 5;
    bool looping = true;
    bool playOnAwake = true;
    float startDelay = 0;
    Range startLifetime{5};
    Range startSpeed{5};
    Range startSize{1};
    Range startRotation{0};
    Range angularVelocity{0};
    ColorRange startColor;
    Vec2 gravity{0, 0};
    float drag = 0;
    int maxParticles = 1000;
    bool worldSpace = true;
    bool useUnscaledTime = false;
    std::uint32_t randomSeed = 0;  // 0: a different seed for each copy
    bool destroyWhenDone = false;  // destroys the object once stopped or finished and empty
    // ---- emission ----
    float rateOverTime = 10;
    std::vector<Burst> bursts;
    // ---- shape ----
    EmissionShape shape = EmissionShape::Cone;
    float radius = 1;
    float arc = 360;
    float angle = 25;
    Vec2 boxSize{1, 1};
    Vec2 shapePosition{0, 0};
    float shapeRotation = 0;
    bool emitFromEdge = false;
    // ---- over the lifetime (u = age / lifetime) ----
    std::vector<Vec2> sizeOverLifetime;
    std::vector<GradientKey> colorOverLifetime;
    // ---- drawing ----
    Asset<Sprite> sprite;
    Color color = Color::White();
    int sortingLayer = 0;
    int sortingOrder = 0;

    void Settings(SettingsVisitor& s) override;
    void Awake() override;
    void LateUpdate() override;
    void Submit(DrawList& list, const Camera* camera) override;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, bool clear = false);
    void Clear(bool withChildren = true);
    /// Emits `count` particles now, whether playing or not.
    void Emit(int count);
    /// Advances by `dt` seconds (the frame hook calls it with the frame's delta).
    void Simulate(float dt);

    bool isPlaying() const { return playing_; }
    bool isEmitting() const;
    /// Playing, or particles still alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    std::size_t particleCount() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }
    /// Seconds since Play.
    float time() const { return static_cast<float>(time_); }
    void Reseed(std::uint32_t seed) { random_.Seed(seed); }

private:
    void PlaySelf();
    void StopSelf(bool clear);
    void EmitSegment(double from, double to);
    void Spawn(Vec2 emitterOffset);
    template <class F>
    void ForTree(F&& f);

    std::vector<Particle> particles_;
    std::vector<DrawVertex> verts_;
    Random random_;
    double time_ = 0;
    double rateCarry_ = 0;
    bool playing_ = false;
    bool wasAlive_ = false;
    bool seeded_ = false;
    float depth_ = 0;
    Vec2 lastEmitter_;
    bool haveLastEmitter_ = false;
    Renderer* renderer_ = nullptr;
};

}  // namespace eng
