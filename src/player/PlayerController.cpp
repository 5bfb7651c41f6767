/*
 * Runs the player's body for one run: it follows the pointer, takes damage, counts combos and ends
 * in death or revival. Awake collects the collaborators and starts following, which FixedUpdate
 * does by velocity and SnapToPointer by correcting the position. Damage from hits and burns passes
 * through LifeLoss, which calls Die when life runs out; Die freezes the body and leaves
 * DestroyPlayer waiting for either a revival or the final removal. Kills arrive at EnemyKilled,
 * and the routine of a combo's first kill owns the countdown that later kills renew. The
 * collaborators may be absent, so they are tested before use.
 */
#include "player/PlayerController.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "arena/CameraController.h"
#include "arena/SpawnController.h"
#include "audio/AudioController.h"
#include "core/GameController.h"
#include "platform/Input.h"
#include "platform/Object.h"
#include "platform/Resources.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"
#include "player/Ability.h"
#include "player/AbilityController.h"
#include "player/ComboObjectController.h"
#include "player/HealthBarController.h"
#include "player/PlayerExplosionController.h"
#include "progression/ChallengeController.h"
#include "ui/UIController.h"
#include "weapons/ArrowController.h"
#include "weapons/WeaponController.h"

namespace {

const bool kRegistered = eng::RegisterComponent<PlayerController>("PlayerController");

constexpr float kSnapDepth = -30;       // the body's depth while it follows
constexpr float kExplosionDepth = -20;  // the death explosion sits behind the body's depth
constexpr float kSightRight = 0.75f;    // viewport x beyond which the camera looks right
constexpr float kSightLeft = 0.25f;
// The explosion outlives a final death long enough for its ring, rays and particles.
constexpr float kExplosionLinger = 3;
constexpr int kSignTiltMin = -25, kSignTiltMax = 25;  // whole degrees, the upper bound excluded

// Guards the index into damageTaken, which Awake sizes to kEnemyTypes. Damage with an ID outside
// that range still hurts the body but is booked to no enemy.
bool IsEnemyType(int id) {
    return id >= 0 && id < PlayerController::kEnemyTypes;
}

}  // namespace

void PlayerController::Settings(eng::SettingsVisitor& s) {
    s("explosion", explosion);
    s("shockWave", shockWave);
    s("comboExplosion", comboExplosion);
    s("abilityEffects", abilityEffects);
    s("comboBomb", comboBomb);
    s("arrow", arrow);
    s("healthSound", healthSound);
    s("comboSign", comboSign);
    s("fire", fire);
    s("defaultLife", defaultLife);
    s("followGain", followGain);
    s("snapInterval", snapInterval);
    s("burnDuration", burnDuration);
    s("comboWindow", comboWindow);
    s("comboSignFrom", comboSignFrom);
    s("comboBlastFrom", comboBlastFrom);
    s("comboBlastRadius", comboBlastRadius);
    s("fanArrows", fanArrows);
    s("arrowPower", arrowPower);
}

// ---------------------------------------------------------------- creation and following

void PlayerController::Awake() {
    eng::World& w = world();
    gameCont = w.FindObjectOfType<GameController>();
    cameraCont = w.FindObjectOfType<CameraController>();
    healthBarCont = w.FindObjectOfType<HealthBarController>();
    UICont = w.FindObjectOfType<UIController>();
    spawnCont = w.FindObjectOfType<SpawnController>();
    challengeCont = w.FindObjectOfType<ChallengeController>();
    abilityCont = w.FindObjectOfType<AbilityController>();
    audioCont = w.FindObjectOfType<AudioController>();
    // Has to be true before SnapToPointer starts below, because that routine ends as soon as it
    // finds the flag down.
    isFollowing = true;
    body_ = GetComponent<eng::RigidBody2D>();
    shape_ = GetComponent<eng::Collider>();
    trail_ = object().GetComponentInChildren<eng::TrailRenderer>();
    fireParticles_.clear();
    if (fire) {
        std::vector<eng::ParticleSystem*> found;
        fire->GetComponentsInChildren(found, true);
        for (eng::ParticleSystem* p : found) fireParticles_.emplace_back(p);
    }

    damageTaken.assign(kEnemyTypes, 0.0f);
    life = defaultLife;

    // Must be known before the first PointerWorld call, since PointerScreen chooses between touch
    // and mouse by it.
    isMobileBuild = w.input().isPhone();
    eng::Vec2 at;
    if (!PointerWorld(at)) {
        // No finger on the screen yet: the middle of the view, or where the template stands.
        eng::Camera* camera = eng::Camera::Main(w);
        at = camera ? camera->View().position : transform().position().xy();
    }
    transform().SetPosition({at, 0});
    // FixedUpdate derives its velocity from the change in position, so starting at the body's own
    // place avoids a leap in the first step.
    position = at;

    StartRoutine(SnapToPointer());

    // The look is chosen once, at creation, so the equipped ability has to be set before the body
    // is made. The index is checked against the list's size too, because the scene may supply
    // fewer effects than there are abilities, and an empty entry simply gives no look.
    const int look = abilityCont ? abilityCont->activeAbility : 0;
    if (look >= 0 && look < ability::Count && look < static_cast<int>(abilityEffects.size()) &&
        abilityEffects[static_cast<std::size_t>(look)])
        abilityLook = w.Instantiate(*abilityEffects[static_cast<std::size_t>(look)], transform().position(),
                                    eng::Quat{}, &object());

    comboCount = 0;
    comboSum = 0;

    w.AddDumpSection(this, [this](nlohmann::json& out) {
        const eng::Vec3 p = transform().position();
        out["player"] = {{"position", {p.x, p.y, p.z}},
                         {"life", life},
                         {"damageTaken", damageTaken},
                         {"isFollowing", isFollowing},
                         {"isMobileBuild", isMobileBuild},
                         {"isBurning", isBurning},
                         {"burnTime", burnTime},
                         {"comboCount", comboCount},
                         {"comboSum", comboSum},
                         {"comboWaitTime", comboWaitTime},
                         {"comboBreaked", comboBreaked},
                         {"comboExplosionAbility", comboExplosionAbility},
                         {"look", abilityLook ? abilityLook->name() : std::string()},
                         {"gameOver", gameOver},
                         {"hasQuit", hasQuit},
                         {"isPaused", isPaused}};
    });
    AddDriverHooks();
}

// Gives false only on a phone with no finger down; the mouse always has a position. On false, out
// is left as it was.
bool PlayerController::PointerScreen(eng::Vec2& out) const {
    const eng::Input& input = world().input();
    if (isMobileBuild) {
        if (input.touchCount() == 0) return false;
        out = input.GetTouch(0).position;
        return true;
    }
    out = input.mousePosition();
    return true;
}

// Fails without a pointer or without a main camera and then leaves out untouched, which Die relies
// on for its fallback position.
bool PlayerController::PointerWorld(eng::Vec2& out) const {
    eng::Vec2 screen;
    if (!PointerScreen(screen)) return false;
    eng::Camera* camera = eng::Camera::Main(world());
    if (!camera) return false;
    out = camera->ScreenToWorldPoint({screen, 0}).xy();
    return true;
}

void PlayerController::FixedUpdate() {
    if (!isFollowing) return;
    eng::Vec2 screen;
    if (!PointerScreen(screen)) return;
    eng::Camera* camera = eng::Camera::Main(world());
    if (!camera) return;
    const eng::Vec2 target = camera->ScreenToWorldPoint({screen, 0}).xy();
    // position holds the pointer's place at the previous step, not the body's, so the speed
    // follows the pointer's movement and a pointer at rest gives zero. With a gain of 50, a move
    // of 0.1 between steps gives a speed of 5. Any gap that builds up between body and pointer is
    // closed by SnapToPointer.
    if (body_) body_->SetVelocity((target - position) * followGain);
    position = target;

    // The camera is told to look aside only in the outer quarters of the view; between 0.25 and
    // 0.75 no call is made.
    const float viewportX = camera->ScreenToViewportPoint({screen, 0}).x;
    if (cameraCont) {
        if (viewportX > kSightRight)
            cameraCont->MoveSight(false);
        else if (viewportX < kSightLeft)
            cameraCont->MoveSight(true);
    }
}

// Puts the body exactly on the pointer every snapInterval, correcting what velocity alone leaves
// over. Die ends the loop by clearing isFollowing, so a revival has to start the routine anew.
eng::Routine PlayerController::SnapToPointer() {
    while (isFollowing) {
        eng::Vec2 at;
        if (PointerWorld(at)) transform().SetPosition({at, kSnapDepth});
        co_await eng::Seconds(snapInterval);
    }
}

// ---------------------------------------------------------------- life

void PlayerController::LifeLoss(float damage, int ID) {
    // Written as a negated comparison so that a life that is not a number also counts as dead.
    if (!(life > 0) || ignoresDamage_) return;
    // A damage that is no number or negative would heal the body or stop it from ever dying.
    if (!std::isfinite(damage) || damage < 0) return;
    // Every accepted hit breaks the combo, even one of zero damage. The count is not reset here;
    // the combo's own routine sees the flag and does that.
    comboBreaked = true;
    // The damage varies by a quarter either way: 8 deals between 6 and 10.
    const float dealt = world().random().Range(0.75f * damage, 1.25f * damage);
    life -= dealt;
    // Only the life that was really there is booked to the enemy. With 3 life left and 5 dealt,
    // life becomes -2 and the entry grows by 5 - 2 = 3.
    if (IsEnemyType(ID)) damageTaken[static_cast<std::size_t>(ID)] += dealt + std::min(0.0f, life);
    if (healthBarCont) healthBarCont->SetHealthBar(life / defaultLife);
    if (life <= 0) Die(false);
}

void PlayerController::TriggerBurn(int ID) {
    StartRoutine(Burn(ID));
}

eng::Routine PlayerController::Burn(int ID) {
    for (auto& flames : fireParticles_) {
        if (!flames || flames->isEmitting()) continue;
        flames->Stop(false);  // a finished one-shot only starts again from stopped
        flames->Play(false);
    }
    eng::Clock& clock = world().clock();
    // A call during a running burn adds one frame's time, which offsets what the loop below takes
    // off per frame. Contact reported once every frame therefore holds the burn level, and it runs
    // out only after contact ends. The damage stays booked to the ID that started the burn.
    if (isBurning) {
        burnTime += clock.deltaTime();
        co_return;
    }
    burnTime = burnDuration;
    isBurning = true;
    while (burnTime > 0) {
        const float dt = clock.deltaTime();
        burnTime -= dt;
        // The frame's time is the damage, so a burn costs about 1 life per second whatever the
        // frame rate, give or take LifeLoss's random quarter. Since it goes through LifeLoss, a
        // burning body also keeps breaking its combos.
        LifeLoss(dt, ID);
        co_await eng::NextFrame();
    }
    isBurning = false;
}

void PlayerController::FillLife(bool isAbility) {
    life = defaultLife;
    // The refill runs under the display: a body removed mid-refill (a quit) must not leave the
    // display dropping every report of the next run.
    if (healthBarCont) healthBarCont->StartRoutine(healthBarCont->FillLife());
    // Only the ability's refill is announced to the UI; a revival passes false and restores life
    // without it.
    if (isAbility && UICont) UICont->FillLife();
    PlaySound(healthSound);
}

// The audio controller comes first; the body's own source is the fallback for a scene that has
// none.
void PlayerController::PlaySound(const eng::Asset<eng::AudioClip>& clip) {
    if (!clip) return;
    if (audioCont) {
        audioCont->PlaySound(clip);
        return;
    }
    if (auto* source = GetComponent<eng::AudioSource>()) source->PlayOneShot(clip);
}

// ---------------------------------------------------------------- death and revival

void PlayerController::Die(bool isQuit) {
    // One death per life: a second call (a quit during the death) would end the run twice.
    if (isDying_) return;
    isDying_ = true;
    isBurning = false;
    hasQuit = isQuit;
    if (trail_) trail_->emitting = false;
    // A quit can come with life left, so the bar is told outright to show the dead state.
    if (healthBarCont) healthBarCont->SetHealthBar(0);
    // Stops both ways of following at once: FixedUpdate returns early and SnapToPointer leaves its
    // loop.
    isFollowing = false;
    if (shape_) shape_->SetEnabled(false);

    // Starts from the last followed place, which stands if PointerWorld fails, for instance when
    // the finger has already left a phone's screen.
    eng::Vec2 pointer = position;
    PointerWorld(pointer);
    if (gameCont) gameCont->GameOver(damageTaken, pointer, isQuit);
    // FixedUpdate no longer sets the velocity, so without this the body would drift on at its last
    // speed.
    if (body_) body_->SetVelocity({0, 0});

    explosionInstance_.Reset();
    if (explosion) {
        const eng::Vec3 p = transform().position();
        if (eng::Object* boom = world().Instantiate(*explosion, {p.x, p.y, kExplosionDepth}, eng::Quat{})) {
            explosionInstance_ = boom;
            if (auto* burst = boom->GetComponent<PlayerExplosionController>())
                burst->TriggerExplosion(isQuit);
        }
    }
    // The revival may come as long as the game controller's death slow motion lasts.
    const float deathWait = gameCont ? gameCont->deathWait : GameController::kDefaultDeathWait;
    // A quit waits 0 s, so DestroyPlayer skips its waiting loop; a normal death stays open to
    // revival for deathWait.
    StartRoutine(DestroyPlayer(isQuit ? 0.0f : deathWait));
}

// Waits in game time and then takes one of two ways: back to life if oneMoreChance was raised,
// otherwise the final removal. The flag is tested again after the loop, so one raised during the
// last frame still counts.
eng::Routine PlayerController::DestroyPlayer(float waitTime) {
    eng::Clock& clock = world().clock();
    float waited = 0;
    while (waited < waitTime && !oneMoreChance) {
        co_await eng::NextFrame();
        waited += clock.deltaTime();
    }

    if (oneMoreChance) {
        // Both flags are taken back so that the next death runs in full: a leftover oneMoreChance
        // would revive the body at once, and a leftover isDying_ would make Die return early.
        // damageTaken is kept, so the next report to the game controller covers the time before
        // the revival as well.
        oneMoreChance = false;
        isDying_ = false;
        FillLife(false);
        if (trail_) {
            trail_->Clear();
            trail_->emitting = true;
        }
        isFollowing = true;
        if (shape_) shape_->SetEnabled(true);
        if (explosionInstance_) world().Destroy(explosionInstance_.get());
        explosionInstance_.Reset();
        // isFollowing is already true again at this point; started earlier, the routine would end
        // at its first test.
        StartRoutine(SnapToPointer());
        co_return;
    }

    gameOver = true;
    std::vector<WeaponController*> stuck;
    object().GetComponentsInChildren(stuck, true);
    const eng::Vec3 centre = transform().position();
    // Weapons below the body are pushed away from its centre: one at (3, 1) on a body at (2, 1)
    // gets the direction (1, 0). This has to happen before the body's object is destroyed.
    for (WeaponController* weapon : stuck) weapon->HitByShockWave(weapon->transform().position() - centre);
    if (explosionInstance_) world().Destroy(explosionInstance_.get(), kExplosionLinger);
    world().Destroy(&object());
}

// ---------------------------------------------------------------- combos and abilities

eng::Routine PlayerController::StartCombo(eng::Vec3 at) {
    eng::Clock& clock = world().clock();
    // The last combo was broken but its first kill's routine has not cleared it yet. Waiting for
    // that keeps this kill from being added to the old count. The exact comparison with 0 works
    // because that routine assigns 0 outright.
    if (comboBreaked && comboWaitTime != 0)
        while (comboWaitTime != 0) co_await eng::NextFrame();
    // Cleared only after the wait, since the old combo's routine needs to see the flag in order to
    // end.
    comboBreaked = false;
    ++comboCount;
    if (comboCount >= comboSignFrom) {
        if (UICont) UICont->SetCombo(comboCount, at);
        // Adds one for each kill that earns a sign, not one for each combo: with signs from 3 on,
        // a combo of 5 adds 3.
        ++comboSum;
    }
    comboWaitTime = comboWindow;
    // Only the first kill goes on to the countdown. If later kills did too, several routines would
    // drain the same window and it would close too soon.
    if (comboCount != 1) {
        if (comboCount >= comboBlastFrom && comboExplosionAbility) AbilityExplosion();
        co_return;
    }
    // The combo's first kill counts its window down; later kills only renew it.
    for (;;) {
        if (!(comboWaitTime > 0) || comboBreaked) {
            // Exactly 0 is what a kill waiting at the top looks for, and the count is cleared in
            // the same step, so that kill begins a new combo at 1.
            comboWaitTime = 0;
            comboCount = 0;
            co_return;
        }
        comboWaitTime -= clock.deltaTime();
        co_await eng::NextFrame();
    }
}

void PlayerController::EnemyKilled(eng::Vec3 at) {
    // Runs as a routine because StartCombo may have to wait for a broken combo to clear.
    StartRoutine(StartCombo(at));
}

void PlayerController::SetComboAbility() {
    comboExplosionAbility = true;
}

void PlayerController::AbilityExplosion() {
    // Blast, effects and reach are all centred on the body, not on the enemy whose kill set them
    // off.
    const eng::Vec3 at = transform().position();
    if (spawnCont) spawnCont->Explosion(at, comboBlastRadius, nullptr);
    if (shockWave) world().Instantiate(*shockWave, at, eng::Quat{});
    if (comboExplosion) world().Instantiate(*comboExplosion, at, eng::Quat{});
    PlaySound(comboBomb);
}

// Rounds to the nearest whole number, with halves going to the even neighbour, where std::round
// would move them away from zero. 2.5 gives 2 * round(1.25) = 2 and 3.5 gives 2 * round(1.75) = 4.
float PlayerController::RoundHalfToEven(float v) {
    const float r = std::round(v);  // halves away from zero
    if (std::fabs(v - std::trunc(v)) == 0.5f) return 2.0f * std::round(v / 2.0f);
    return r;
}

eng::Vec3 PlayerController::ArrowTarget(eng::Vec2 body, float a, int i, int count) {
    // The y term is the x term a quarter turn back: a cosine.
    const float step = 2 * eng::kPi / static_cast<float>(count);
    // Kept as a fraction, because a count that 4 does not divide still needs an exact quarter: 6
    // arrows give 1.5.
    const float quarterTurn = static_cast<float>(count) / 4;
    // The targets lie on a circle of radius 1 around the body, with x then rounded to a whole
    // number and y left as it is. With 8 arrows and a = 0, i = 0 aims at y - 1 and i = 2 at x + 1
    // on the body's own height. The count must not be 0.
    return {RoundHalfToEven(body.x + std::sin(a + static_cast<float>(i) * step)),
            body.y + std::sin(a + (static_cast<float>(i) - quarterTurn) * step), 0};
}

void PlayerController::ArrowAbility() {
    if (!arrow) return;
    eng::World& w = world();
    // One random turn of up to 22.5 degrees either way is shared by the whole fan, so the arrows
    // keep their even spacing.
    const float a = w.random().Range(-eng::kPi / 8, eng::kPi / 8);
    const eng::Vec3 at = transform().position();
    // The size is read from the template, with 1 as the fallback, and each copy is then made twice
    // as large.
    const eng::Object* proto = arrow->Prototype();
    const eng::Vec3 scale = proto ? proto->transform().localScale() : eng::Vec3{1, 1, 1};
    for (int i = 0; i < fanArrows; ++i) {
        eng::Object* copy = w.Instantiate(
            *arrow, at,
            eng::Quat::Euler({0, 0, static_cast<float>(i) * 360.0f / static_cast<float>(fanArrows)}));
        if (!copy) continue;
        copy->transform().SetLocalScale(scale * 2.0f);
        if (auto* fan = copy->GetComponent<ArrowController>()) {
            fan->SetRicochetAbility(ArrowController::kFan, nullptr);
            fan->Shoot(arrowPower, false, true, ArrowTarget(at.xy(), a, i, fanArrows));
        }
    }
}

// ---------------------------------------------------------------- pause and revival flags

void PlayerController::PauseGame() {
    isPaused = true;
}

void PlayerController::ResumeGame() {
    isPaused = false;
}

void PlayerController::OneMoreChance() {
    // Only raises the flag; the revival itself happens in DestroyPlayer when that routine next
    // runs.
    oneMoreChance = true;
}

// ---------------------------------------------------------------- driver

// Scripts reach the body of the moment (each run makes a new one) through these:
//   set player.lifeloss DAMAGE ID | set player.burn ID | set player.kill ID | set player.quit 1
//   set player.immortal 0|1   (test hook: the body of the moment ignores every damage, for long runs)
//   set combo.show N   (a sign as the screen flow's SetCombo makes it, at the body)
void PlayerController::AddDriverHooks() {
    eng::World* w = &world();
    // Looks the body up on every call, since a captured one would be gone after its run.
    auto current = [w]() { return w->FindObjectOfType<PlayerController>(); };
    w->AddTestSetting("player.lifeloss", [current](const std::string& value) {
        std::istringstream in(value);
        float damage = 0;
        int id = 0;
        // Refuses a missing number as well as anything after the last one: "5 2" passes, while "5"
        // and "5 2 x" do not.
        if (!(in >> damage >> id) || !(in >> std::ws).eof()) return false;
        PlayerController* p = current();
        if (!p) return false;
        p->LifeLoss(damage, id);
        return true;
    });
    w->AddTestSetting("player.burn", [current](const std::string& value) {
        std::istringstream in(value);
        int id = 0;
        if (!(in >> id) || !(in >> std::ws).eof()) return false;
        PlayerController* p = current();
        if (!p) return false;
        p->TriggerBurn(id);
        return true;
    });
    w->AddTestSetting("player.kill", [current](const std::string& value) {
        std::istringstream in(value);
        int id = 0;
        if (!(in >> id) || !(in >> std::ws).eof()) return false;
        PlayerController* p = current();
        if (!p || !p->gameCont) return false;
        // Goes through the game controller instead of this body's EnemyKilled, so the kill is
        // handled there first.
        p->gameCont->EnemyKilled(id, true, false, p->transform().position());
        return true;
    });
    w->AddTestSetting("player.quit", [current](const std::string& value) {
        PlayerController* p = current();
        if (!p || value != "1") return false;
        // Calls Die directly, so it works on a body that ignores damage too.
        p->Die(true);
        return true;
    });
    w->AddTestSetting("player.immortal", [current](const std::string& value) {
        PlayerController* p = current();
        if (!p || (value != "0" && value != "1")) return false;
        p->ignoresDamage_ = value == "1";
        return true;
    });
    w->AddTestSetting("combo.show", [w, current](const std::string& value) {
        std::istringstream in(value);
        int combo = 0;
        if (!(in >> combo) || !(in >> std::ws).eof()) return false;
        PlayerController* p = current();
        if (!p || !p->comboSign) return false;
        const float tilt = static_cast<float>(w->random().Range(kSignTiltMin, kSignTiltMax));
        eng::Object* o =
            w->Instantiate(*p->comboSign, p->transform().position(), eng::Quat::Euler({0, 0, tilt}));
        auto* c = o ? o->GetComponent<ComboObjectController>() : nullptr;
        if (!c) return false;
        // The routine is started on the sign, which destroys itself at the end, so nothing here
        // has to keep track of it.
        c->StartRoutine(c->SetText(combo));
        return true;
    });
}
