#pragma once
// The experience bar and the level-up display. After each run the bar fills, 2 s per level, and
// each completed level opens the display: the new level, the stars it pays into the wallet and
// the ability it puts on sale. The bar rests out of sight and slides in for a fill or a tap on
// its button.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "platform/Asset.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Routine.h"
#include "platform/render/Sprite.h"

namespace eng {
struct AudioClip;
class Object;
class ParticleSystem;
class Text;
class UiImage;
}  // namespace eng

class AudioController;
class ExpBarButtonController;
class ShopController;
class UIController;

class LevelUpController : public eng::Component {
public:
    // ---- scene settings ----
    /// Horizontal positions of the bar's particle effect at an empty and at a full bar.
    eng::Vec2 expParticleBoundaries{-230, 240};
    eng::Asset<eng::Sprite> lockSprite, unlockSprite;
    std::vector<eng::Asset<eng::Sprite>> icons;  // index j for reaching level j + 2
    std::vector<eng::Color> iconBackgroundColors;
    eng::Asset<eng::AudioClip> levelUp, choir, sparkle;
    // tuning
    float fillTime = 2;         ///< s of game time a level's fill takes
    float growTime = 0.5f;      ///< s the level picture grows
    float growRate = 1.2f;      ///< its growth per second
    float popScale = 1.1f;      ///< its scale when the rewards appear
    float shrinkTime = 0.25f;   ///< s it takes to settle
    float shrinkRate = 0.4f;    ///< per second
    float rewardCountTime = 2;  ///< s the reward counts into the wallet
    float unlockTime = 1;       ///< s the open lock grows and fades
    float unlockGrowth = 1;     ///< its growth per second
    float floatOutTime = 5;     ///< s of real time a tapped bar stays out
    float floatBackTime = 0.5f;

    // ---- found at creation ----
    eng::Ref<eng::Object> helper;  // "Helper": the level-up display
    eng::Ref<eng::Object> image;   // "Helper/Image"
    eng::Ref<eng::Text> levelText;
    eng::Ref<eng::Object> levelUpText, rewards;
    eng::Ref<eng::Text> stars;
    eng::Ref<eng::UiImage> iconBackground, iconImage, lockImage;
    eng::Ref<eng::Object> newSign, shine;
    std::vector<eng::Ref<eng::ParticleSystem>> confetti;
    eng::Ref<eng::UiImage> expBar;  // "ExpBar/ExpBarCenter" beside this object: its fill is the bar
    eng::Ref<eng::Object> maxLevelSign;
    eng::Ref<eng::Text> currentLevel, nextLevelText, expBarText;
    eng::Ref<eng::ParticleSystem> expParticles;
    eng::Ref<ExpBarButtonController> expButton;
    eng::Ref<ShopController> shopCont;
    eng::Ref<UIController> UICont;
    eng::Ref<AudioController> audioCont;

    // ---- state ----
    std::int32_t maxExp = 0;
    std::int32_t currentExp = 0;
    bool isLevelUpActive = false;
    bool hasExpFloatedBack = true;
    eng::Color iconDefaultColor;
    eng::Asset<eng::Sprite> iconDefaultSprite;
    eng::Vec3 imageDefaultSize{1, 1, 1};
    eng::Vec3 lockDefaultSize{1, 1, 1};

    void Settings(eng::SettingsVisitor& s) override;
    void Awake() override;
    void Start() override;

    eng::Routine SetExpBar(int exp, int level, bool onStart);
    eng::Routine LevelUp(int level);
    eng::Routine StarEnumerator(int amount, int level);
    void Close();
    eng::Routine ExpBarFloat();

    /// The bar and the display, for the driver's dump.
    nlohmann::json Figures() const;

private:
    void ShowFinal(int exp, int level, float goal, int next);
    void SetExpText(int exp, int next);
    static void Show(const eng::Ref<eng::Object>& o, bool shown);

    eng::RoutineId display_, reward_;  // the open display's routines, stopped by Close
    int shownLevel_ = 0;               // the level the open display announces
};
