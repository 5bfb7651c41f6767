#pragma once
// Applies the equipped ability when a run starts: hands its index to whichever part carries the
// ability's effect (the spawner for the enemies' abilities, the game controller for the health
// refill, the player body for the combo blast). Lives on the game controller's object.
#include "platform/Component.h"
#include "platform/Handle.h"

class GameController;
class SpawnController;

class AbilityController : public eng::Component {
public:
    /// The equipped ability index (0..10); the game controller writes it directly.
    int activeAbility = 0;

    // ---- collaborators (found before the first frame; may be absent) ----
    eng::Ref<SpawnController> spawnCont;
    eng::Ref<GameController> gameCont;

    void Start() override;

    /// Hands the equipped ability to whichever part carries its effect. Called by the game
    /// controller's StartGame after the body is made.
    virtual void StartGame();
    void SetActiveAbility(int abilityNumber) { activeAbility = abilityNumber; }
    int GetActiveAbility() const { return activeAbility; }

    /// True for the indexes the spawner hands to its enemies (1, 3, 4, 6, 7, 8, 9, 10).
    static bool IsEnemyAbility(int index);

private:
    void FindCollaborators();
    bool found_ = false;
};
