#pragma once
// The menu's pulsing "Hold to play" text. It also reads its lines resource and counts abandoned
// start gestures (up to 2); neither shows anywhere yet.
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Routine.h"

namespace eng {
class Text;
}

class HoldToPlayController : public eng::Component {
public:
    static constexpr const char* kLines = "HoldToPlayLines";
    static constexpr const char* kHoldToPlay = "Hold to play";

    eng::Ref<eng::Text> text;  ///< setting; its own Text when not given
    std::vector<std::string> lines;
    int abandoned = 0;
    bool isFading = false;

    void Settings(eng::SettingsVisitor& s) override;
    void Awake() override;
    void Start() override;

    void SetFade(bool isOn, bool isStarting);
    eng::Routine Fade();

private:
    eng::RoutineId pulse_;
};
