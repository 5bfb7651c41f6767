#pragma once
// One entry of the store: its ability's icon, price tag, "New" sign and state button. The entry
// knows whether its ability is owned and equipped; the state button shows it.
#include <cstdint>

#include "platform/Asset.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/render/Sprite.h"

namespace eng {
class Object;
class Text;
class UiImage;
}  // namespace eng

class AbilityStateButtonController;
class ShopController;

class AbilityButtonController : public eng::Component {
public:
    // ---- scene setting ----
    std::int32_t abilityNumber = 0;

    // ---- found at creation ----
    eng::Ref<eng::UiImage> icon;     // "Icon/Icon"
    eng::Color lightColor;           // the colour of the icon's parent image
    eng::Ref<eng::Object> starsTag;  // "Stars": the price tag
    eng::Ref<eng::Object> newSign;   // "New"
    eng::Ref<AbilityStateButtonController> stateButton;
    eng::Ref<ShopController> shopCont;

    // ---- state ----
    std::int32_t price = 0;
    bool isOwned = false;
    bool isActive = false;

    void Settings(eng::SettingsVisitor& s) override;
    void Awake() override;

    void SetOwned(int state, bool isActive);
    /// A tap on "Equip": equips the ability if it is owned and not already equipped.
    void Pressed();
    void Equip();
    void Unequip();
    /// The confirmed purchase.
    void Buy();
    void SetNewSign(bool newValue);
    int GetPrice() const { return price; }
    int GetNumber() const { return abilityNumber; }
    eng::Asset<eng::Sprite> IconSprite() const;
};
