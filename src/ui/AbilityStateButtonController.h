#pragma once
// The state button of a store entry: locked (grey, "Level L"), for sale (yellow, the price),
// bought ("Equip") or equipped (the check mark). A tap buys, equips or is refused.
#include <cstdint>

#include "platform/Asset.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "ui/ClickButton.h"

namespace eng {
struct AudioClip;
class Object;
class ParticleSystem;
class Text;
class UiImage;
}  // namespace eng

class AbilityButtonController;
class BuyButtonController;
class ShopController;
class UIController;

class AbilityStateButtonController : public ClickButton {
public:
    /// The button's own finer state.
    enum State : int { kLocked = 0, kForSale = 1, kOwned = 2, kEquipped = 3 };

    // ---- scene settings ----
    eng::Ref<eng::Object> equippedStroke;
    eng::Asset<eng::AudioClip> equipSound;   // plays when "Equip" is tapped
    eng::Asset<eng::AudioClip> deniedSound;  // plays when the wallet is short
    eng::Color lockedColor{0.4f, 0.4f, 0.4f, 1};
    eng::Color forSaleColor{1, 0.85f, 0.1f, 1};
    eng::Color lockedStroke{0, 0, 0, 1};
    eng::Color forSaleStroke{1, 0.5f, 0, 1};
    eng::Color lockedDescription{0.5f, 0.5f, 0.5f, 1};
    eng::Color forSaleDescription{0.85f, 0.1f, 0.1f, 1};
    eng::Color equippedColor{0.2f, 0.8f, 0.2f, 1};
    eng::Color ownedColor{0, 1, 1, 1};
    eng::Color equippedTextColor{0, 0.6f, 0, 1};
    eng::Color ownedTextColor{0, 0, 0.6f, 1};
    eng::Color equippedStrokeColor{0, 0.5f, 0, 1};
    eng::Color ownedStrokeColor{0, 0, 0.6f, 1};

    // ---- found at creation ----
    eng::Ref<eng::ParticleSystem> particles;
    eng::Ref<eng::Object> lockObject;  // "Lock", its text reads the level
    eng::Ref<eng::Object> check;       // "Check"
    eng::Ref<eng::UiImage> stroke;     // "Stroke"
    eng::Ref<eng::Text> description;   // "Description"
    eng::Ref<eng::UiImage> image;
    eng::Ref<eng::Text> label;  // its first text
    eng::Ref<AbilityButtonController> ability;
    eng::Ref<BuyButtonController> buyButton;
    eng::Ref<UIController> UICont;
    eng::Ref<ShopController> shopCont;

    // ---- state ----
    std::int32_t state = kLocked;
    std::int32_t price = 0;

    void Settings(eng::SettingsVisitor& s) override;
    void Awake() override;
    void Start() override;

    void Lock(bool isLocked);
    void ChangeState(bool isActive);
    void TaskOnClick() override;

private:
    eng::Text* LockText() const;
};
