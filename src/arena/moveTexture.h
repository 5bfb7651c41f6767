#pragma once
// A display element that drifts from side to side: its anchored position slides by `movement`
// each second, turning at `turnX` on either side. The backdrop's clouds drift this way.
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace eng {
class RectTransform;
}

class moveTexture : public eng::Component {
public:
    // ---- scene settings ----
    /// Display units per second.
    eng::Vec2 movement{0, 0};
    /// The horizontal anchored position at which it turns, on either side.
    float turnX = 550;

    // ---- state ----
    eng::Ref<eng::RectTransform> rect;
    /// Moving toward +x; false at first, so the drift starts toward -x.
    bool toLeft = false;

    void Settings(eng::SettingsVisitor& s) override;
    void Awake() override;
    void Update() override;
};
