// The screen flow's part of the driver's dump, and its driver settings.
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/GameController.h"
#include "effects/Floating.h"
#include "platform/Object.h"
#include "platform/World.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "player/ComboObjectController.h"
#include "progression/StatController.h"
#include "ui/GameOverController.h"
#include "ui/HoldToPlayController.h"
#include "ui/UIController.h"

namespace {

// The table is indexed by the WindowType values, so its order must match that enum: 5 gives
// "shop". A new window type needs both a name at its index and a higher bound in the check below;
// until then it comes out as "?", as does a negative value.
const char* WindowName(int type) {
    static const char* const kNames[] = {"gameModes",  "stats", "areYouSure", "gameOverTable",
                                         "challenges", "shop",  "levelUp",    "buyAbility"};
    return type >= 0 && type < 8 ? kNames[type] : "?";
}

// A text part missing from the scene becomes JSON null, which keeps it distinct from a part that
// is there but holds an empty string.
nlohmann::json TextOf(const eng::Ref<eng::Text>& t) {
    return t ? nlohmann::json(t->text) : nlohmann::json();
}

}  // namespace

// The order of the tests decides the answer, since several states can hold at once. A paused run
// still has gameOver false, so isPaused must be tested before the "run" case. gameOver is also
// true in the menu, so endShown_ is what tells a finished run from the menu.
const char* UIController::ScreenName() const {
    if (!introDone_) return "intro";
    if (stats && stats->activeSelf()) return "stats";
    if (isPaused) return "paused";
    if (!gameOver) return "run";
    if (endShown_) return "end";
    if (isScanPaused) return "starting";
    return "menu";
}

std::vector<std::string> UIController::OpenWindows() const {
    std::vector<std::string> out;
    for (int t : openWindows_) out.push_back(WindowName(t));
    return out;
}

void UIController::AddDump() {
    // The lambda reads the fields when it is called, not when it is registered, so each dump shows
    // the state of that moment.
    world().AddDumpSection(this, [this](nlohmann::json& out) {
        nlohmann::json& ui = out["ui"];
        ui["screen"] = ScreenName();
        ui["windows"] = OpenWindows();
        // A brace list made up only of pairs that start with a string becomes a JSON object; an
        // item of another shape would turn the whole value into an array.
        ui["flags"] = {{"isTapped", isTapped},
                       {"isScanPaused", isScanPaused},
                       {"gameOver", gameOver},
                       {"isPaused", isPaused},
                       {"wasOneMoreChance", wasOneMoreChance},
                       {"gameOverTableFloated", gameOverTableFloated},
                       {"killCount", killCount}};
        ui["backKey"] = {{"listeners", backButtonListenerCount},
                         {"armed", isBackButtonActive},
                         {"currentListenerIndex", currentListenerIndex}};
        nlohmann::json hud;
        hud["shown"] = dataDisplay && dataDisplay->activeInHierarchy();
        hud["time"] = TextOf(timeDisplay);
        hud["kills"] = TextOf(killsDisplay);
        hud["comboSigns"] = world().FindObjectsOfType<ComboObjectController>().size();
        hud["oneMoreChanceShown"] = oneMoreChance && oneMoreChance->activeInHierarchy();
        if (challengeCompletedFloating) {
            eng::Object& b = challengeCompletedFloating->object();
            eng::Text* t = b.GetComponentInChildren<eng::Text>(true);
            hud["banner"] = {
                {"text", t ? nlohmann::json(t->text) : nlohmann::json()},
                {"out", b.transform().localPosition() != challengeCompletedFloating->defaultPosition}};
        }
        ui["hud"] = std::move(hud);
        if (title) {
            auto* pic = title->GetComponent<eng::UiImage>();
            // Alpha is 0 both for a fully faded title and for one without a picture component.
            ui["title"] = {{"shown", title->activeInHierarchy()}, {"alpha", pic ? pic->color.a : 0.0f}};
        }
        if (holdToPlay) {
            eng::Text* t = holdToPlay->text.get();
            ui["holdToPlay"] = {{"text", t ? nlohmann::json(t->text) : nlohmann::json()},
                                {"alpha", t ? t->color.a : 0.0f},
                                {"pulsing", holdToPlay->isFading}};
        }
        if (gameOverCont) {
            // Missing images report an empty fill instead of dropping their key.
            auto fill = [](const eng::Ref<eng::UiImage>& i) { return i ? i->fillAmount() : 0.0f; };
            const GameOverController& g = *gameOverCont;
            ui["gameOver"] = {{"stage", g.Stage()},
                              {"isClosed", g.isClosed},
                              {"filterAlpha", g.GameOverFilter ? g.GameOverFilter->color.a : 0.0f},
                              {"strokeFill", fill(g.GameOverStroke)},
                              {"signFill", fill(g.GameOverSign)}};
        }
        if (gameCont && gameCont->dataCont) ui["results"] = gameCont->dataCont->Figures();
        if (gameCont && gameCont->statData) {
            nlohmann::json s = gameCont->statData->Figures();
            // On a key present in both sets, the value from ExtraFigures replaces the one from
            // Figures.
            s.update(gameCont->statData->ExtraFigures());
            ui["stats"] = std::move(s);
        }
    });
}

// Windows a script may want without earning them first:
//   set ui.levelup 1      the level-up window appears, waiting to be closed
//   set ui.buyability N   a purchase confirmation at price N, for no entry (its buy button buys nothing)
void UIController::AddDriverHooks() {
    // The handlers hold a handle rather than a bare this, and test it on each call, so a setting
    // that arrives after the controller is gone is refused.
    eng::Ref<UIController> self(this);
    world().AddTestSetting("ui.levelup", [self](const std::string& v) {
        if (!self || v != "1") return false;
        self->OpenLevelUp();
        // Started by hand, because the display itself starts its listener only once it waits to
        // close.
        self->StartListener(kLevelUp);
        return true;
    });
    world().AddTestSetting("ui.buyability", [self](const std::string& v) {
        std::istringstream in(v);
        int price = 0;
        // The whole value must be one integer, with blanks allowed around it: "50 " passes, while
        // "50x", "12.5", an empty value or a number too large for int is refused.
        if (!self || !(in >> price) || !(in >> std::ws).eof()) return false;
        self->SetBuyAbility(true, price, false);
        return true;
    });
}
