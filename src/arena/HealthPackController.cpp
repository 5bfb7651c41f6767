/*
 * Reports the pack's position to the HUD arrow each frame until a part of the player enters its
 * trigger, then fills life, makes the burst, hides the arrow and destroys the pack. Landing is a
 * separate path through solid contacts; the two flags let each event happen once.
 */
#include "arena/HealthPackController.h"

#include "arena/HealthPackIndicator.h"
#include "core/GameController.h"
#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"

namespace {

const bool kRegistered = eng::RegisterComponent<HealthPackController>("HealthPackController");

bool IsPlayer(const eng::Object& o) {
    // The tag may sit on the touched part itself or only on the topmost object above it.
    const eng::Object* root = &o;
    while (root->parent()) root = root->parent();
    return o.CompareTag("Player") || root->CompareTag("Player");
}

}  // namespace

void HealthPackController::Settings(eng::SettingsVisitor& s) {
    s("particles", particles);
    s("landSound", landSound);
    s("canopy", canopy);
}

void HealthPackController::Start() {
    indicator = world().FindObjectOfType<HealthPackIndicator>();
    gameCont = world().FindObjectOfType<GameController>();
}

void HealthPackController::Update() {
    if (indicator && !isTaken) indicator->SetPosition(transform().position().xy());
}

void HealthPackController::OnTriggerEnter(eng::Collider& other) {
    if (isTaken || !IsPlayer(other.object())) return;
    // Raised before anything else, so a second body part entering cannot fill life or burst again.
    isTaken = true;
    if (gameCont) gameCont->FillLife(false);
    if (particles) world().Instantiate(*particles, transform().position(), eng::Quat{});
    if (indicator) indicator->PickedUp();
    world().Destroy(&object());
}

void HealthPackController::OnCollisionEnter(const eng::Collision& collision) {
    // Bumping into the player in mid-air is no landing: the canopy stays open.
    if (hasLanded || (collision.other && IsPlayer(*collision.other))) return;
    hasLanded = true;
    if (canopy) canopy->SetActive(false);
    if (auto* source = GetComponent<eng::AudioSource>(); source && landSound) source->PlayOneShot(landSound);
}
