/*
 * Plays the burst as one routine that paces the sequence, with a second routine per ray doing the
 * growing. TriggerExplosion starts BlowUp, which makes each ray, hands it to ChangeSize with its
 * offset into the fan and waits one step before the next. BlowUp destroys the rays when the fan's
 * time is up, and a ChangeSize still running then finds its handle empty and ends. A quit goes
 * straight from the particles to the shockwave and blast.
 */
#include "player/PlayerExplosionController.h"

#include "audio/AudioController.h"
#include "effects/ExplosionController.h"
#include "platform/Object.h"
#include "platform/World.h"
#include "platform/audio/AudioSource.h"

namespace {

const bool kRegistered = eng::RegisterComponent<PlayerExplosionController>("PlayerExplosionController");

constexpr float kAfterBlast = 0.5f;
constexpr float kFlashLengthPerSize = 8.0f / 3.0f;  // along the ray, per unit of its final size

}  // namespace

void PlayerExplosionController::Settings(eng::SettingsVisitor& s) {
    s("flash", flash);
    s("particles", particles);
    s("shockwave", shockwave);
    s("explosionSound", explosionSound);
}

void PlayerExplosionController::Awake() {
    sound = GetComponent<eng::AudioSource>();
    audioCont = world().FindObjectOfType<AudioController>();
    explosionCont = GetComponent<ExplosionController>();
}

void PlayerExplosionController::TriggerExplosion(bool isQuit) {
    StartRoutine(BlowUp(isQuit));
}

eng::Routine PlayerExplosionController::BlowUp(bool isQuit) {
    eng::World& w = world();
    // Read once before the waits, so rays and shockwave appear where the burst began even if the
    // object moves meanwhile.
    const eng::Vec3 at = transform().position();
    if (particles) w.Instantiate(*particles, at, eng::Quat{}, &object());

    if (!isQuit) {
        if (sound) sound->Play();
        const int count = w.random().Range(4, 7);
        float rotation = static_cast<float>(w.random().Range(0, 360));
        // With 5 rays the step is 0.15 s and the spread 72 degrees, so each ray turns 61.2 to 82.8
        // degrees on from the last and the fan goes about once round.
        const float step = kFlashTime / static_cast<float>(count);
        const float spread = 360.0f / static_cast<float>(count);
        flashes_.clear();
        for (int i = 0; i < count; ++i) {
            eng::Object* ray = nullptr;
            if (flash) ray = w.Instantiate(*flash, at, eng::Quat::Euler({0, 0, rotation}), &object());
            rotation += w.random().Range(0.85f * spread, 1.15f * spread);
            if (ray) {
                flashes_.emplace_back(ray);
                StartRoutine(ChangeSize(ray, step * static_cast<float>(i)));
            }
            co_await eng::Seconds(step);
        }
        // Whatever rounding left of the 0.75 s (practically nothing).
        const float left = kFlashTime - static_cast<float>(count) * step;
        if (left > 0) co_await eng::Seconds(left);
        for (auto& ray : flashes_)
            if (ray) w.Destroy(ray.get());
        flashes_.clear();
    }

    // Made without a parent, unlike the particles and rays, so it does not hang on this object.
    if (shockwave) w.Instantiate(*shockwave, at, eng::Quat{});
    if (explosionCont) explosionCont->StartExplosion();
    if (explosionSound) {
        if (audioCont)
            audioCont->PlaySound(explosionSound);
        else if (sound)
            sound->PlayOneShot(explosionSound);
    }
    co_await eng::Seconds(kAfterBlast);
}

eng::Routine PlayerExplosionController::ChangeSize(eng::Ref<eng::Object> flashInstance, float time) {
    eng::World& w = world();
    const float finalSize = static_cast<float>(w.random().Range(5, 10));
    const float along = finalSize * kFlashLengthPerSize;
    // For a size of 6 the ray lengthens by 16 units per second, so this phase adds about 2 along
    // it and 29 across.
    for (float t = 0; t < kFlashBurstTime; t += w.clock().deltaTime()) {
        if (!flashInstance) co_return;
        const float dt = w.clock().deltaTime();
        eng::Transform& tr = flashInstance->transform();
        const eng::Vec3 s = tr.localScale();
        tr.SetLocalScale({s.x + kFlashWidthGrowth * dt, s.y + along * dt, s.z});
        co_await eng::NextFrame();
    }
    // The first ray (time 0) gets 0.625 s, which with the 0.125 s above fills the 0.75 s fan. One
    // started at 0.6 s would get 0.475 s, but it is destroyed with the others before that.
    const float rest = (2.5f - time) * 0.25f;
    for (float t = 0; t < rest; t += w.clock().deltaTime()) {
        if (!flashInstance) co_return;
        const float dt = w.clock().deltaTime();
        eng::Transform& tr = flashInstance->transform();
        const eng::Vec3 s = tr.localScale();
        tr.SetLocalScale({s.x, s.y + along * dt, s.z});
        co_await eng::NextFrame();
    }
}
