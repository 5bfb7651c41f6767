#pragma once
// The screen flow of the game scene: the title intro, the menu and its start gesture, the run's
// HUD, the pause menu with its resume circle and quit confirmation, the end of a run with the
// one-more-chance offer and the way back to the menu; also the menu's windows and the back key.
//
// Every screen part is found by name under this controller's object when it is created (see
// the field comments); a part missing from the scene is skipped, as are collaborators that are
// not in the scene yet.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Challenge.h"
#include "platform/Asset.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Routine.h"
#include "platform/Template.h"

namespace eng {
class Button;
class Object;
class ParticleSystem;
class Text;
class UiImage;
}  // namespace eng

class AdController;
class AudioController;
class CameraController;
class ChallengeController;
class ChallengeTextController;
class CircleButtonController;
class Floating;
class GameController;
class GameOverController;
class HealthBarController;
class HoldToPlayController;
class LevelUpController;
class ShopController;

class UIController : public eng::Component {
public:
    /// Window types, shared by the window buttons and the back key.
    enum WindowType : int {
        kGameModes = 0,
        kStats = 1,
        kAreYouSure = 2,
        kGameOverTable = 3,
        kChallenges = 4,
        kShop = 5,
        kLevelUp = 6,
        kBuyAbility = 7
    };

    // ---- scene setting ----
    eng::TemplateRef comboCanvas;

    // ---- screen parts ----
    eng::Ref<eng::Object> bar;                                   // "Bar"
    eng::Ref<eng::Object> shop;                                  // "Shop"
    eng::Ref<eng::Object> stats;                                 // "Stats"
    eng::Ref<eng::Object> mainMenu;                              // "MainMenu"
    eng::Ref<eng::Object> title;                                 // "MainMenu/Title"
    eng::Ref<eng::Object> gameModesTable;                        // "MainMenu/GameModesTable"
    eng::Ref<eng::Object> challengesTable;                       // "MainMenu/ChallengesTable"
    std::vector<eng::Ref<eng::Button>> mainMenuButtons;          // every button under "MainMenu"
    eng::Ref<eng::Object> pauseMenu;                             // "PauseMenu"
    eng::Ref<eng::Object> quitButton;                            // "PauseMenu/Quit"
    eng::Ref<eng::Object> areYouSure;                            // "PauseMenu/AreYouSure"
    eng::Ref<eng::Object> pauseChallengesTable;                  // "PauseMenu/ChallengesTable"
    eng::Ref<CircleButtonController> circleButton;               // "PauseMenu/CircleButton"
    eng::Ref<eng::Object> dataDisplay;                           // "Game/DataDisplay"
    eng::Ref<eng::Text> killsDisplay;                            // the text under "Game/DataDisplay/Kills"
    eng::Ref<eng::Text> timeDisplay;                             // the text under "Game/DataDisplay/Time"
    std::vector<eng::Ref<eng::ParticleSystem>> healthParticles;  // under "Game/DataDisplay"
    eng::Ref<Floating> challengeCompletedFloating;               // "Game/ChallengeCompleted"
    eng::Ref<eng::Button> closeGameOverButton;                   // "GameOver/Table/Close"
    eng::Ref<eng::Object> shopNewSign;                           // "MainMenu/ShopButton/New"
    eng::Ref<eng::Object> buyAbility;                            // "Shop/AreYouSure"
    eng::Ref<eng::Text> buyStarValue;     // the text under "Shop/AreYouSure/Text/Stars"
    eng::Ref<eng::Object> oneMoreChance;  // "Game/OneMoreChance"
    eng::Ref<eng::Object> doubeStar;      // the parent of the first ad button under "GameOver"
    eng::Ref<eng::Object> stars;          // "Bar/MuteBar/Stars"
    eng::Ref<eng::Button> statsButton;    // "Bar/MuteBar/StatsButton"

    // ---- collaborators ----
    eng::Ref<ChallengeController> challengeCont;
    std::vector<eng::Ref<ChallengeTextController>> challengeTexts;  // every challenge text display
    eng::Ref<AdController> adCont;
    eng::Ref<ShopController> shopCont;
    eng::Ref<LevelUpController> levelUpCont;
    eng::Ref<HoldToPlayController> holdToPlay;
    eng::Ref<AudioController> audioCont;
    eng::Ref<HealthBarController> healthBarCont;
    eng::Ref<GameOverController> gameOverCont;
    eng::Ref<CameraController> cameraCont;
    eng::Ref<GameController> gameCont;

    // ---- state ----
    std::int32_t killCount = 0;
    bool isMobileBuild = false;
    bool isTapped = false;
    bool isScanPaused = false;
    bool gameOver = false;  // the menu is active or a run has ended
    bool isPaused = false;
    bool canChallengeCompletedFloat = true;
    bool gameOverTableFloated = false;
    bool wasOneMoreChance = false;
    // the back key
    std::int32_t backButtonListenerCount = 0;
    std::int32_t currentListenerIndex = -1;
    bool isBackButtonActive = false;
    bool canShakeStars = true;

    // ---- hooks ----
    void Settings(eng::SettingsVisitor& s) override;
    void Awake() override;
    void Start() override;

    // ---- the screen flow ----
    // The game controller's calls stay virtual: its tests stand in for the screen flow.
    virtual eng::Routine Illuminate(float waitTime);
    void Tapped(float waitTime);
    void Released(float waitTime);
    virtual void StartGame();
    void PauseGame(bool isOneMoreChance);
    virtual void ResumeGame();
    void SetAreYouSure(bool newValue);
    void Quit();
    virtual void GameOver(bool isQuit);
    virtual void OneMoreChance();
    void OneMoreChanceClicked();
    void SetDoubleStarButton(bool newValue);
    void GameOverTableFloated();
    void NewGame();
    virtual void EnumerateKills();
    virtual void SetCombo(int combo, eng::Vec3 position);
    virtual void FillLife();
    void SetChallengeTexts(const std::vector<Challenge>& challenges, int index, bool isCompleted);
    virtual eng::Routine SetExpBar(int exp, int level, bool onStart);

    // ---- windows and the back key ----
    void SetGameModesTable(bool newValue);
    void SetStatCanvas(bool newValue);
    void SetChallengesTable(bool newValue);
    void SetShop(bool enabled);
    void SetShopNewSign(bool newValue, int index);
    void SetBuyAbility(bool newValue, int value, bool startListener);
    /// The level-up window's close (its button and the back key): the display closes.
    void CloseLevelUp();
    /// The level-up display has appeared; it starts its back-key listener once it waits to close.
    void OpenLevelUp();
    eng::Routine TurnOffShopButtons();
    eng::Routine ShakeStars();
    eng::Routine BackButtonListener(int UIType);

    // ---- routines ----
    eng::Routine WaitToStart();
    eng::Routine Starting(float waitTime);
    eng::Routine FadeTitle(float zoomTime, bool fadeBack);
    eng::Routine DisplayTime();
    eng::Routine PauseWhenReleased();
    eng::Routine FillLifeEnumerator();
    eng::Routine ChallengeCompletedFloat();
    eng::Routine OneMoreChanceOffer();
    eng::Routine ReleasedEnumerator();

    // ---- for the driver's dump ----
    /// "intro", "menu", "starting", "run", "paused", "end" or "stats".
    const char* ScreenName() const;
    /// The windows open now, oldest first, by their window type names.
    std::vector<std::string> OpenWindows() const;

private:
    void FindParts();
    void ShowMainMenuButtons(bool shown);
    void StartListener(int UIType);
    void CloseWindow(int UIType);
    bool FingerDown() const;
    eng::Vec2 FingerScreen() const;
    void StartMenuWait();
    void StartClock();
    void StartReleaseWatcher();
    /// Shows or hides a window and keeps the order of the open ones.
    void SetWindowShown(int UIType, const eng::Ref<eng::Object>& window, bool shown);
    void Show(const eng::Ref<eng::Object>& o, bool shown);
    void SetStatsButton(bool reacts);
    void AddDump();
    void AddDriverHooks();

    eng::Ref<eng::Object> levelUp_;  // the level-up display of the level-up controller
    bool introDone_ = false;
    bool endShown_ = false;  // from a run's end until the game-over screen is closed
    eng::Vec2 lastFinger_;   // the finger's last screen position in a run (window pixels)
    eng::RoutineId menuWait_, clock_, releaseWatcher_;
    std::vector<int> openWindows_;  // window types in the order they opened
    float titleAlpha_ = 1;          // the title's alpha as its zoom left it
};
