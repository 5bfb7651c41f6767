#include "player/AbilityController.h"

#include "arena/SpawnController.h"
#include "core/GameController.h"
#include "platform/Object.h"
#include "platform/World.h"
#include "player/Ability.h"
#include "player/PlayerController.h"

namespace {
const bool kRegistered = eng::RegisterComponent<AbilityController>("AbilityController");
}

bool AbilityController::IsEnemyAbility(int index) {
    return index > ability::None && index < ability::Count && index != ability::Health &&
           index != ability::ComboBlast;
}

void AbilityController::Start() {
    FindCollaborators();
}

void AbilityController::FindCollaborators() {
    found_ = true;
    spawnCont = world().FindObjectOfType<SpawnController>();
    gameCont = GetComponent<GameController>();
    if (!gameCont) gameCont = world().FindObjectOfType<GameController>();
}

void AbilityController::StartGame() {
    // A run started in the very frame the scene came up has not seen Start yet.
    if (!found_) FindCollaborators();
    const int index = activeAbility;
    // Every run sets the spawner's index, -1 when the enemies get nothing: the spawner clears
    // it only at the end of its sweep, which a quick restart may not wait for.
    if (spawnCont) spawnCont->abilityIndex = IsEnemyAbility(index) ? index : -1;
    if (index == ability::Health && gameCont) gameCont->SetHealthAbility();
    if (index == ability::ComboBlast && gameCont && gameCont->playerCont)
        gameCont->playerCont->SetComboAbility();
}
