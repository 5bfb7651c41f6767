#pragma once
// Grows its object to a goal scale and back: once, over two halves of oscillationTime, then
// removes the object; or endlessly, one second each way.
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Routine.h"

class SizeOscillator : public eng::Component {
public:
    eng::Vec3 startsize{1, 1, 1};
    eng::Vec3 goalsize{1.2f, 1.2f, 1};
    float oscillationTime = 0.5f;  ///< s of game time per half, one-shot mode
    bool isLooping = false;
    bool isShrinking = false;

    void Settings(eng::SettingsVisitor& s) override;
    void Start() override;
    void Update() override;

    eng::Routine ChangeSize();

private:
    void SetFlat(float x, float y);
};
