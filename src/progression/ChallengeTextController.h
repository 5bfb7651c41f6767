#pragma once
// A challenge text group: the three active challenges as three lines (easy, medium, hard), each
// with a check mark shown while completed. The one group marked floating also plays the end of a
// run: it pays each completed challenge's stars into the run's reward, blinks its green check,
// slides the line away and back with the next challenge; and the same slide after a challenge
// was replaced by a video.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "core/Challenge.h"
#include "platform/Asset.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Routine.h"

namespace eng {
class Object;
class Sprite;
class Text;
class UiImage;
}  // namespace eng

class ChallengeController;
class Floating;
class ShopController;

class ChallengeTextController : public eng::Component {
public:
    static constexpr int kSlots = 3;

    // ---- scene settings ----
    eng::Ref<eng::Text> easyText, mediumText, hardText;
    /// By slot: the check mark shown while the challenge is completed (any may be absent).
    std::vector<eng::Ref<eng::Object>> checks;
    /// Floating group, by slot: the line's mover and its star (an image with an outline).
    std::vector<eng::Ref<Floating>> movers;
    std::vector<eng::Ref<eng::UiImage>> stars;
    eng::Asset<eng::Sprite> starSprite, checkSprite;
    eng::Color starColor{1, 0.86f, 0.25f, 1};
    eng::Color checkColor{0.3f, 0.9f, 0.3f, 1};
    bool isFloating = false;
    /// After a cumulative challenge's text; {left} is what remains of its goal.
    /// (A no-break space keeps the count and its word on one line.)
    std::string remainingFormat = " ({left}\u00a0left)";
    /// Stars a completed challenge pays, by difficulty.
    std::vector<int> rewardStars{50, 100, 200};
    /// s the shop's count of a reward sounds.
    float rewardSoundTime = 1;
    /// s of game time from the run's end until the check shows (longer after a quit, whose
    /// game-over screen comes later).
    float checkWait = 6;
    float quitCheckWait = 6.5f;
    /// s of each half of a blink of the check, and how many blinks.
    float blinkTime = 0.5f;
    int blinks = 2;
    /// s from the start of the slide away until the next text shows, and of the slide back.
    float floatAwayTime = 1;
    float floatBackTime = 0.5f;

    // ---- collaborators (found at creation) ----
    eng::Ref<ChallengeController> challengeCont;
    eng::Ref<ShopController> shopCont;

    // ---- hooks ----
    void Settings(eng::SettingsVisitor& s) override;
    void Awake() override;

    // ---- operations ----
    void SetText(const std::vector<Challenge>& challenges);
    void Check(const std::vector<Challenge>& challenges);
    void UnCheck();
    /// The end of a run (`index` -1) or a replacement of slot `index` by a video.
    void Completed(const std::vector<Challenge>& challenges, int index, bool isQuit);
    eng::Routine Float(eng::Ref<Floating> mover, int index, bool withAd, bool isQuit);

    /// What a line shows for `c`.
    static std::string LineText(const Challenge& c, const std::string& remainingFormat);
    eng::Text* Label(int slot) const;
    /// The lines, checks and floats in progress, for the driver's dump.
    nlohmann::json DumpState() const;

private:
    void ShowCheck(int slot, bool shown);
    int floatsRunning_ = 0;
};
