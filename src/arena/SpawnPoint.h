#pragma once
// A marker where enemies come into the arena. Its flags only sort it into the spawner's lists;
// they are not handed to the enemies made here.
#include "platform/Component.h"
#include "platform/Template.h"

class SpawnPoint : public eng::Component {
public:
    // ---- scene settings ----
    bool isTower = false;
    bool isSecondFloor = false;
    bool isOutOfScreen = false;

    void Settings(eng::SettingsVisitor& s) override;

    bool GetIsTower() const { return isTower; }
    bool GetIsSecondFloor() const { return isSecondFloor; }
    bool GetIsOutOfScreen() const { return isOutOfScreen; }

    /// Makes one enemy from `enemy` a few units either side of this point and hands it its
    /// start-up values before its first frame. If the scene's illumination is still going
    /// (`waitTime` > `currentIllumination`) the enemy starts dark and brightens with it.
    /// Returns the new enemy's object, or nullptr if the template could not be built.
    eng::Object* SpawnEnemy(const eng::Template& enemy, float timeFactor, bool isAmbient,
                            float currentIllumination, float waitTime, int abilityIndex);
};
