#pragma once
// The great lancer: charges with a spear that is armed from the start. It stands while the player
// is in reach and chases again when he moves off; once the spear has struck it flees.
#include "enemies/EnemyController.h"

class Enemy_greatLancer : public EnemyController {
public:
    /// Read by nothing; kept so that templates can say which kind they are.
    bool isNoble = false;

    void Init() override;
    void Attack() override;
    /// The spear struck: flee, not scared.
    void EscapeAfterAttack();

    void Settings(eng::SettingsVisitor& s) override;
};
