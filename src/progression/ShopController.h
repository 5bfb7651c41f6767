#pragma once
// The shop: the star wallet and its counters, the store of eleven abilities with their states,
// buying and equipping, and the three progression tables (ability prices, the experience
// thresholds of the levels, level rewards). Every change of the wallet is counted on screen by
// EnumerateStars and ends in SaveStars, which hands the wallet to the game controller.
//
// The operations the game controller calls stay virtual: its tests stand in for the shop.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "core/SerializableData.h"
#include "platform/Asset.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Routine.h"
#include "platform/Template.h"
#include "platform/render/Sprite.h"

namespace eng {
class AudioSource;
struct AudioClip;
class Object;
class Text;
class TrailRenderer;
class UiImage;
}  // namespace eng

class AbilityButtonController;
class AudioController;
class GameController;
class UIController;

class ShopController : public eng::Component {
public:
    /// Ability states as the record keeps them.
    enum AbilityState : int { kLocked = 0, kForSale = 1, kBought = 2 };

    // ---- scene settings ----
    eng::Ref<eng::Text> starsText;      // the wallet counter
    eng::Ref<eng::Text> gameOverStars;  // the run's reward counter on the game-over screen
    std::vector<eng::Ref<AbilityButtonController>> abilities;  // by ability index
    std::vector<std::int32_t> abilityPrices;                   // ability k at k - 1
    std::vector<std::int32_t> levelExp;                        // ascending, first 0, last the cap
    std::vector<std::int32_t> levelReward;                     // entry j for reaching level j + 2
    std::vector<eng::Color> trailColors;                       // by ability index
    std::vector<eng::TemplateRef> particles;                   // by ability index; any may be empty
    eng::Ref<eng::TrailRenderer> abilityTrail;
    eng::Ref<eng::UiImage> light;
    eng::Ref<eng::UiImage> baseLight;
    eng::Ref<eng::UiImage> activeAbilityImage;
    eng::Ref<eng::Object> particleParent;
    eng::Ref<eng::Object> extraTrails;
    eng::Ref<eng::Object> shadowParticles;
    eng::Asset<eng::AudioClip> charge, choir, sparkle, explosion;
    // tuning
    float rewardCountTime = 2;    ///< s of game time the run's reward takes to count into the wallet
    float gameOverCountTime = 1;  ///< s the game-over counter takes
    int soundThreshold = 9;       ///< counts of more stars than this play the counting sound
    int pulseThreshold = 10;      ///< counts up of more stars than this pulse the wallet
    float pulseStep = 0.1f;       ///< s of game time between the pulse's two looks
    float pulseStretch = 0.25f;   ///< extra height of the pulsed wallet, as a share
    float pulseRise = 22;         ///< canvas units the pulsed wallet moves up
    eng::Color pulseColor = eng::Color::White();
    float chargeTime = 1.5f;    ///< s of game time the charge sound plays before an equip lands
    float chargeSpeed = 2;      ///< its playback speed
    float buyLightTime = 1;     ///< s the purchase light takes to fill
    float buyLightHold = 0.4f;  ///< s it stays full
    eng::Vec3 particleOffset{0, 62, 0};
    int redTrailAbility = 4;   ///< the ability whose extra trails are red
    int shadowAbility = 9;     ///< the ability shown by the shadow particles
    int thinTrailAbility = 1;  ///< the ability with the thin preview trail
    float thinTrailWidth = 5;
    float trailWidth = 10;

    // ---- collaborators ----
    eng::Ref<GameController> gameCont;
    eng::Ref<UIController> UICont;
    eng::Ref<AudioController> audioCont;
    eng::Ref<eng::AudioSource> countSound;  // the shop's own source; its clip is the counting sound

    // ---- state ----
    std::int32_t stars = 0;
    /// Stars earned in the current run, not yet counted into the wallet.
    std::int32_t rewardStars = 0;
    bool canEnumerate = false;
    bool isEnumerating = false;
    std::int32_t defaultAmount = 0;
    std::int32_t activeAbility = 0;
    std::int32_t exp = 0;

    // ---- hooks ----
    void Settings(eng::SettingsVisitor& s) override;
    void Awake() override;

    // ---- operations ----
    /// Launch hand-out. Restores the equipped ability through GameController::SetAbility.
    virtual void SetData(int starsAmount, const IntList& ownedAbilities, int activeAbility, int exp);
    /// Resets the run's reward.
    virtual void StartGame();
    /// A challenge's stars: with `isReward` added to the run's reward, else counted into the
    /// wallet over `soundTime` seconds.
    virtual void GiveStars(bool isReward, int starsAmount, float soundTime);
    /// Counts the run's reward into the wallet once the game-over screen is ready; runs under the
    /// game controller and ends in GameController::SaveStars.
    virtual eng::Routine StartRewardStars();
    /// The game-over table is in place: the reward may be counted.
    void CanEnumerate();
    /// Counts `rewardStars` into the wallet (again, after a double-reward video); runs under the shop.
    virtual eng::Routine EnumerateRewardStars();
    /// Changes the wallet by `starsAmount` with an on-screen count over `soundTime` seconds of game
    /// time; a change while another count runs is applied and saved at once.
    eng::Routine EnumerateStars(int starsAmount, bool ascending, bool playSound, float soundTime);
    void SpendMoney(int amount);
    void DoubleReward();
    /// A purchase: the wallet drops, the record marks it bought, the ability is equipped.
    void BuyAbility(int abilityIndex, int price, const eng::Asset<eng::Sprite>& newImage,
                    eng::Color lightColor);
    eng::Routine Equipped(int abilityNumber, eng::Asset<eng::Sprite> newImage, eng::Color lightColor,
                          bool wait);
    /// Store entry `index` becomes for sale.
    virtual void UnlockAbility(int index);
    void SetNewSigns(bool enable, int index);
    void ShopOpened();
    void SaveStars();

    int GetStars() const { return stars; }
    int GetExp() const { return exp; }
    int GetAbilityPrice(int index) const;
    /// The level an experience value reaches (1 for a fresh record).
    virtual int GetLevelWithExp(int exp);
    /// The experience that completes `level` (the last threshold past the end).
    int GetLevelExp(int level) const;
    /// Stars paid for level-up `level` (0 past the end of the table).
    int GetLevelReward(int level) const;
    /// The experience cap, the last level threshold.
    virtual int GetMaxExp();

    // ---- routines ----
    eng::Routine CountingSound(float soundTime);
    eng::Routine StarsPulse();
    eng::Routine BuyEffects();

    /// What the shop shows, for the driver's dump.
    nlohmann::json Figures() const;

private:
    void FindCollaborators();
    AbilityButtonController* Entry(int index) const;
    void ShowWallet(int amount);

    eng::Color walletColor_ = eng::Color::White();  // the wallet's own colour, between pulses
};
