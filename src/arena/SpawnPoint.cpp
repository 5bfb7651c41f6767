#include "arena/SpawnPoint.h"

#include "enemies/EnemyController.h"
#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/World.h"

namespace {

const bool kRegistered = eng::RegisterComponent<SpawnPoint>("SpawnPoint");

// Enemies come in a few units either side of the marker, so a burst does not stack them.
constexpr int kSpreadMin = -5, kSpreadMax = 5;  // upper bound excluded

}  // namespace

void SpawnPoint::Settings(eng::SettingsVisitor& s) {
    s("isTower", isTower);
    s("isSecondFloor", isSecondFloor);
    s("isOutOfScreen", isOutOfScreen);
}

eng::Object* SpawnPoint::SpawnEnemy(const eng::Template& enemy, float timeFactor, bool isAmbient,
                                    float currentIllumination, float waitTime, int abilityIndex) {
    const eng::Object* proto = enemy.Prototype();
    if (!proto) return nullptr;  // the template's errors are logged once by the loader
    eng::World& w = world();
    eng::Vec3 here = transform().position();
    eng::Vec3 at(here.x + static_cast<float>(w.random().Range(kSpreadMin, kSpreadMax)), here.y, 0);
    eng::Object* o = w.Instantiate(*proto, at, proto->transform().localRotation());
    if (!o) return nullptr;

    // Written before the enemy's first frame, so its start-up sees them.
    if (auto* e = o->GetComponent<EnemyController>()) {
        if (isAmbient) e->SetIsAmbient(true);
        e->SetTimeFactor(timeFactor);
        if (waitTime - currentIllumination > 0) StartRoutine(e->Illuminate(waitTime, currentIllumination));
        e->SetAbilityIndex(abilityIndex);
    }
    return o;
}
