/*
 * Runs the screen flow from the intro through menu, run, pause and end of run, and back to the
 * menu. Awake finds the parts, Start hides the windows, and Illuminate opens the menu by setting
 * gameOver, which here also means that no run is on. WaitToStart watches the finger in the menu;
 * Tapped begins the hold, and Starting or Released settles it. StartGame clears gameOver, which
 * ends the menu wait and lets the clock and the release watcher run. The routines talk through
 * gameOver, isTapped, isScanPaused and isPaused, so set a flag before starting a routine that
 * reads it.
 */
#include "ui/UIController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ads/AdController.h"
#include "arena/CameraController.h"
#include "audio/AudioController.h"
#include "core/GameController.h"
#include "effects/Floating.h"
#include "platform/Input.h"
#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "player/ComboObjectController.h"
#include "player/HealthBarController.h"
#include "player/PlayerController.h"
#include "progression/ChallengeController.h"
#include "progression/ChallengeTextController.h"
#include "progression/DataController.h"
#include "progression/LevelUpController.h"
#include "progression/ShopController.h"
#include "ui/AdButton.h"
#include "ui/CircleButtonController.h"
#include "ui/GameOverController.h"
#include "ui/HoldToPlayController.h"

namespace {

const bool kRegistered = eng::RegisterComponent<UIController>("UIController");

constexpr float kTitleRise = 300;            // canvas units the title rises in the intro
constexpr float kTitleZoomRise = 150;        // and while it zooms out at the start gesture
constexpr float kTitleZoomGrowth = 0.5f;     // its extra scale at the end of the zoom
constexpr float kTitleFadeBack = 0.5f;       // s the title takes to come back
constexpr float kIntroFirstPhase = 0.5f;     // s of the intro's first phase
constexpr float kRetapDelay = 0.5f;          // s after an abandoned gesture before a new one may begin
constexpr float kAbortFade = 2.5f;           // s the start sound takes to fade at an abandoned gesture
constexpr float kOneMoreChanceOffer = 0.8f;  // s of game time the offer shows
constexpr float kBannerShown = 2;            // s of real time the challenge banner stays
constexpr float kBannerBack = 0.5f;
constexpr float kRefillFlash = 1;                       // s of game time
constexpr int kComboTiltMin = -25, kComboTiltMax = 25;  // whole degrees, the upper bound excluded

// Takes null so that a failed Find can be passed straight in; the result is then null too.
eng::Text* TextUnder(eng::Object* o) {
    return o ? o->GetComponentInChildren<eng::Text>(true) : nullptr;
}

}  // namespace

void UIController::Settings(eng::SettingsVisitor& s) {
    s("comboCanvas", comboCanvas);
}

// ---------------------------------------------------------------- creation and launch

void UIController::FindParts() {
    eng::Object& o = object();
    bar = o.Find("Bar");
    shop = o.Find("Shop");
    stats = o.Find("Stats");
    mainMenu = o.Find("MainMenu");
    title = o.Find("MainMenu/Title");
    gameModesTable = o.Find("MainMenu/GameModesTable");
    challengesTable = o.Find("MainMenu/ChallengesTable");
    mainMenuButtons.clear();
    if (mainMenu) {
        std::vector<eng::Button*> buttons;
        mainMenu->GetComponentsInChildren(buttons, true);
        for (eng::Button* b : buttons) mainMenuButtons.emplace_back(b);
    }
    pauseMenu = o.Find("PauseMenu");
    quitButton = o.Find("PauseMenu/Quit");
    areYouSure = o.Find("PauseMenu/AreYouSure");
    pauseChallengesTable = o.Find("PauseMenu/ChallengesTable");
    if (eng::Object* c = o.Find("PauseMenu/CircleButton"))
        circleButton = c->GetComponent<CircleButtonController>();
    dataDisplay = o.Find("Game/DataDisplay");
    killsDisplay = TextUnder(o.Find("Game/DataDisplay/Kills"));
    timeDisplay = TextUnder(o.Find("Game/DataDisplay/Time"));
    healthParticles.clear();
    if (dataDisplay) {
        std::vector<eng::ParticleSystem*> ps;
        dataDisplay->GetComponentsInChildren(ps, true);
        for (auto* p : ps) healthParticles.emplace_back(p);
    }
    if (eng::Object* b = o.Find("Game/ChallengeCompleted"))
        challengeCompletedFloating = b->GetComponent<Floating>();
    if (eng::Object* c = o.Find("GameOver/Table/Close")) closeGameOverButton = c->GetComponent<eng::Button>();
    shopNewSign = o.Find("MainMenu/ShopButton/New");
    buyAbility = o.Find("Shop/AreYouSure");
    buyStarValue = TextUnder(o.Find("Shop/AreYouSure/Text/Stars"));
    oneMoreChance = o.Find("Game/OneMoreChance");
    if (eng::Object* g = o.Find("GameOver")) {
        std::vector<AdButton*> ads;
        g->GetComponentsInChildren(ads, true);
        // The whole offer is hidden, not just its button: this is the parent of the first AdButton
        // under GameOver.
        if (!ads.empty()) doubeStar = ads.front()->object().parent();
    }
    stars = o.Find("Bar/MuteBar/Stars");
    if (eng::Object* s = o.Find("Bar/MuteBar/StatsButton")) statsButton = s->GetComponent<eng::Button>();
}

void UIController::Awake() {
    FindParts();
    eng::World& w = world();
    challengeCont = w.FindObjectOfType<ChallengeController>(true);
    challengeTexts.clear();
    for (ChallengeTextController* t : w.FindObjectsOfType<ChallengeTextController>(true))
        challengeTexts.emplace_back(t);
    adCont = w.FindObjectOfType<AdController>(true);
    shopCont = w.FindObjectOfType<ShopController>(true);
    levelUpCont = w.FindObjectOfType<LevelUpController>(true);
    holdToPlay = w.FindObjectOfType<HoldToPlayController>(true);
    audioCont = w.FindObjectOfType<AudioController>(true);
    healthBarCont = w.FindObjectOfType<HealthBarController>(true);
    gameOverCont = w.FindObjectOfType<GameOverController>(true);
    cameraCont = w.FindObjectOfType<CameraController>(true);
    gameCont = w.FindObjectOfType<GameController>(true);
    killCount = 0;
    canShakeStars = true;
    canChallengeCompletedFloat = true;
    backButtonListenerCount = 0;
    currentListenerIndex = -1;
    isBackButtonActive = false;
    AddDump();
    AddDriverHooks();
}

void UIController::Start() {
    isMobileBuild = world().input().isPhone();
    if (levelUpCont) levelUp_ = levelUpCont->helper;  // found in its own creation step
    // The main menu itself is not in the list, since the title under it must be visible for the
    // intro; its buttons are hidden separately.
    for (auto* o : {&stats, &areYouSure, &pauseMenu, &challengesTable, &gameModesTable, &shop, &bar,
                    &shopNewSign, &buyAbility, &oneMoreChance, &doubeStar})
        Show(*o, false);
    ShowMainMenuButtons(false);
    Show(dataDisplay, false);
    // The table's close button reacts once its back-key listener is armed.
    if (closeGameOverButton) closeGameOverButton->SetInteractable(false);
}

void UIController::Show(const eng::Ref<eng::Object>& o, bool shown) {
    if (o) o->SetActive(shown);
}

void UIController::ShowMainMenuButtons(bool shown) {
    for (auto& b : mainMenuButtons)
        if (b) b->object().SetActive(shown);
}

void UIController::SetStatsButton(bool reacts) {
    if (statsButton) statsButton->SetInteractable(reacts);
}

bool UIController::FingerDown() const {
    const eng::Input& in = world().input();
    return in.GetMouseButton(0) || in.touchCount() > 0;
}

eng::Vec2 UIController::FingerScreen() const {
    const eng::Input& in = world().input();
    // A phone without a touch falls through to the mouse position, as GetTouch(0) needs a touch to
    // read.
    if (in.isPhone() && in.touchCount() > 0) return in.GetTouch(0).position;
    return in.mousePosition();
}

// ---------------------------------------------------------------- title and menu

eng::Routine UIController::Illuminate(float waitTime) {
    while (!title) co_await eng::NextFrame();
    eng::Clock& clock = world().clock();
    // The whole intro lasts W seconds, and the shadow drains all the way through. The picture
    // stays black for the first half second and brightens to full colour in the rest.
    const float W = waitTime;
    auto* picture = title->GetComponent<eng::UiImage>();
    eng::UiImage* shadow = nullptr;
    if (eng::Object* s = title->FindChild("TitleShadow")) shadow = s->GetComponent<eng::UiImage>();
    const eng::Vec3 p0 = title->transform().localPosition();
    auto place = [&](float dy) { title->transform().SetLocalPosition({p0.x, p0.y + dy, p0.z}); };
    auto shade = [&](float fill) {
        if (!shadow) return;
        shadow->SetFillAmount(fill);
        // Alpha follows the fill, so the shadow pales as it shrinks.
        shadow->color = {0, 0, 0, shadow->fillAmount()};
    };
    if (picture) picture->color = {0, 0, 0, 1};

    for (float t = 0; t < kIntroFirstPhase && title; t += clock.deltaTime()) {
        shade(1 - t / W);
        // log10(9x + 1) runs from 0 to 1 as x does, quickest at the start: with W = 2 the title is
        // at 300 * log10(3.25), about 154 units, after half a second.
        place(kTitleRise * std::log10(9 * t / W + 1));
        co_await eng::NextFrame();
    }
    const float rest = W - kIntroFirstPhase, lead = kIntroFirstPhase / W;
    for (float t = 0; t < rest && title; t += clock.deltaTime()) {
        shade(1 - (t + kIntroFirstPhase) / W);
        const float k = t / rest;
        if (picture) picture->color = {k, k, k, 1};
        // At the end the logarithm is 1 and the two shares add up to kTitleRise: with W = 2, 75 +
        // 225 = 300.
        place(kTitleRise * lead + kTitleRise * (1 - lead) * std::log10(9 * (t + kIntroFirstPhase) / W + 1));
        co_await eng::NextFrame();
    }
    if (!title) co_return;
    shade(0);
    if (picture) picture->color = eng::Color::White();
    place(kTitleRise);

    introDone_ = true;
    ShowMainMenuButtons(true);
    StartMenuWait();
    if (holdToPlay) holdToPlay->SetFade(true, false);
    Show(bar, true);
    // Lets WaitToStart past its first loop and releases a SetExpBar call waiting with onStart.
    gameOver = true;
}

void UIController::StartMenuWait() {
    // One menu wait at a time: the statistics window and the game-over screen both restart it.
    if (menuWait_ && IsRoutineRunning(menuWait_)) StopRoutine(menuWait_);
    menuWait_ = StartRoutine(WaitToStart());
}

// Lives from the opening of the menu until StartGame clears gameOver, turning a lifted finger into
// an abandoned gesture.
eng::Routine UIController::WaitToStart() {
    isTapped = false;
    isScanPaused = false;
    while (!gameOver) co_await eng::NextFrame();
    while (gameOver) {
        // isTapped stays true for kRetapDelay after a release, so this calls Released on several
        // frames; its isScanPaused test lets only the first through.
        if (!FingerDown() && isTapped) Released(kAbortFade);
        co_await eng::NextFrame();
    }
}

// Begins the start gesture. Sound, player creation, title and camera all get the same waitTime, so
// they keep pace with the hold that Starting counts.
void UIController::Tapped(float waitTime) {
    if (isTapped) return;
    isTapped = true;
    if (holdToPlay) holdToPlay->SetFade(false, false);
    ShowMainMenuButtons(false);
    if (audioCont) audioCont->Starting(true, waitTime);
    // Set before the routines below start: FadeTitle and Starting give up the gesture as soon as
    // they find it false.
    isScanPaused = true;

    if (healthBarCont) StartRoutine(healthBarCont->CreatePlayer(waitTime));
    StartRoutine(FadeTitle(waitTime, false));
    if (cameraCont) {
        // The scan holds while the camera zooms towards the finger; a release or the run lets go.
        cameraCont->SetIsPaused(true);
        eng::Vec2 at{};
        if (eng::Camera* cam = eng::Camera::Main(world())) {
            const eng::Vec2 s = FingerScreen();
            const eng::Vec3 p = cam->ScreenToWorldPoint({s.x, s.y, 0});
            at = {p.x, p.y};
        }
        StartRoutine(cameraCont->ZoomOnPlayer(waitTime, {2 * at.x, 2 * at.y}, false));
    }
    StartRoutine(Starting(waitTime));
    Show(bar, false);
}

eng::Routine UIController::Starting(float waitTime) {
    for (float t = 0; t < waitTime && isScanPaused; t += world().clock().deltaTime())
        co_await eng::NextFrame();
    // Still set means the finger stayed down for the full time; a release has cleared it, and then
    // no run starts.
    if (isScanPaused && gameCont) gameCont->StartGame();
}

void UIController::Released(float waitTime) {
    if (!isScanPaused) return;
    isScanPaused = false;
    ShowMainMenuButtons(true);  // first: the text's pulse runs on the start button's object
    if (holdToPlay) holdToPlay->SetFade(true, false);
    if (audioCont) audioCont->Starting(false, waitTime);
    if (healthBarCont) healthBarCont->Released();
    if (cameraCont) cameraCont->SetIsPaused(false);
    StartRoutine(ReleasedEnumerator());
    Show(bar, true);
}

eng::Routine UIController::ReleasedEnumerator() {
    // FadeTitle takes the pose it finds as the title's rest pose, so a new gesture is held off for
    // as long as the title takes to come back.
    co_await eng::Seconds(kRetapDelay);
    isTapped = false;
}

// Zooms the title out and, if the hold is broken, brings it back from where it stopped; with
// fadeBack it skips the zoom and just fades in. The pose at the start is the rest pose it returns
// to.
eng::Routine UIController::FadeTitle(float zoomTime, bool fadeBack) {
    if (!title) co_return;
    eng::Clock& clock = world().clock();
    eng::Transform& tr = title->transform();
    auto* picture = title->GetComponent<eng::UiImage>();
    const eng::Vec3 restScale = tr.localScale(), restPos = tr.localPosition();
    auto setAlpha = [&](float a) {
        titleAlpha_ = a;
        if (picture) picture->color = {1, 1, 1, a};
    };

    if (!fadeBack) {
        for (float t = 0; t < zoomTime && isScanPaused; t += clock.deltaTime()) {
            // Halfway through a 2 s hold k is 0.5: alpha 0.5, scale 1.25 times rest, 75 units up.
            const float k = t / zoomTime;
            setAlpha(1 - k);
            tr.SetLocalScale(restScale * (1 + kTitleZoomGrowth * k));
            tr.SetLocalPosition(restPos + eng::Vec3{0, kTitleZoomRise * k, 0});
            co_await eng::NextFrame();
        }
        // Hold completed: the invisible title goes back to rest now, as the fade after the run
        // reads this pose as its own rest pose.
        if (isScanPaused) {
            setAlpha(0);
            tr.SetLocalScale(restScale);
            tr.SetLocalPosition(restPos);
            co_return;
        }
    }
    // Back from wherever the zoom stopped (or from invisible at rest, after a run).
    const float a0 = titleAlpha_;
    const eng::Vec3 scale0 = tr.localScale(), pos0 = tr.localPosition();
    for (float t = 0; t < kTitleFadeBack; t += clock.deltaTime()) {
        // s falls from 1 to 0 and weighs what is left of the way: from alpha 0.4, s = 0.5 gives 1
        // - 0.5 * 0.6 = 0.7.
        const float s = 1 - t / kTitleFadeBack;
        setAlpha(1 - s * (1 - a0));
        tr.SetLocalScale(restScale + (scale0 - restScale) * s);
        tr.SetLocalPosition(restPos + (pos0 - restPos) * s);
        co_await eng::NextFrame();
    }
    setAlpha(1);
    tr.SetLocalScale(restScale);
    tr.SetLocalPosition(restPos);
}

void UIController::NewGame() {
    endShown_ = false;
    SetWindowShown(kGameOverTable, nullptr, false);
    // gameOver is still true from the run's end, so the wait goes straight to watching the finger.
    StartMenuWait();
    StartRoutine(FadeTitle(kTitleFadeBack, true));
    ShowMainMenuButtons(true);
    // The second true restores the standard text and zeroes the count of abandoned starts; an
    // abandoned gesture passes false and keeps the count.
    if (holdToPlay) holdToPlay->SetFade(true, true);
    killCount = 0;
}

// ---------------------------------------------------------------- the run

void UIController::StartGame() {
    // Otherwise the SetExpBar call at this run's end would not wait for its table.
    gameOverTableFloated = false;
    // Must precede the watcher and the clock: the watcher runs only while this is false. It also
    // ends WaitToStart.
    gameOver = false;
    StartReleaseWatcher();
    if (cameraCont) {
        cameraCont->StopScanning();
        cameraCont->SetIsPaused(false);
    }
    Show(dataDisplay, true);
    if (killsDisplay) killsDisplay->text.assign(1, '0');  // (a plain "0" trips gcc 12's -Wrestrict)
    StartClock();
}

// An old clock can outlive a run's end, because DisplayTime looks at gameOver only when a new
// second is due; a second chance could then leave two running.
void UIController::StartClock() {
    if (clock_ && IsRoutineRunning(clock_)) StopRoutine(clock_);
    clock_ = StartRoutine(DisplayTime());
}

void UIController::StartReleaseWatcher() {
    if (releaseWatcher_ && IsRoutineRunning(releaseWatcher_)) StopRoutine(releaseWatcher_);
    releaseWatcher_ = StartRoutine(PauseWhenReleased());
}

eng::Routine UIController::DisplayTime() {
    auto show = [this](float seconds) {
        if (timeDisplay)
            timeDisplay->text = DataController::ToTime(static_cast<int>(std::max(0.0f, seconds)));
    };
    float shown = gameCont ? std::floor(std::max(0.0f, gameCont->GetCurrentTime())) : 0;
    show(shown);
    while (true) {
        co_await eng::NextFrame();
        const float now = gameCont ? gameCont->GetCurrentTime() : -1;
        // With 12 shown, 12.9 changes nothing and 13.02 shows 13; a jump to 15.3 shows 15 at once.
        if (now < shown + 1) continue;  // -1 while paused: the clock holds still
        if (gameOver) co_return;
        shown = std::floor(now);
        show(shown);
    }
}

eng::Routine UIController::PauseWhenReleased() {
    eng::Input& in = world().input();
    while (!gameOver) {
        // Recorded while the finger is still down, so after a release it holds the last place
        // touched, where PauseGame puts the resume circle.
        if (FingerDown()) lastFinger_ = FingerScreen();
        isMobileBuild = in.isPhone();  // a phone is known by its first touch
        const bool released = isMobileBuild ? in.touchCount() == 0 : !in.GetMouseButton(0);
        // Leaving the app is a release too: the run must not go on behind another window. The back
        // key in a run pauses it the same way (it closes windows only where there are some).
        if ((released || in.focusLost() || in.backPressed()) && !isPaused) PauseGame(false);
        co_await eng::NextFrame();
    }
}

void UIController::EnumerateKills() {
    ++killCount;
    if (killsDisplay) killsDisplay->text = std::to_string(killCount);
}

void UIController::SetCombo(int combo, eng::Vec3 position) {
    if (!comboCanvas) return;
    const float tilt = static_cast<float>(world().random().Range(kComboTiltMin, kComboTiltMax));
    eng::Object* sign = world().Instantiate(*comboCanvas, position, eng::Quat::Euler({0, 0, tilt}));
    // The sign's routine runs under the sign: it removes the sign at its end, and a sign swept
    // away early takes its routine with it.
    if (auto* c = sign ? sign->GetComponent<ComboObjectController>() : nullptr)
        c->StartRoutine(c->SetText(combo));
}

void UIController::FillLife() {
    PlayerController* body = gameCont ? gameCont->playerCont.get() : nullptr;
    if (body)
        body->StartRoutine(FillLifeEnumerator());
    else
        StartRoutine(FillLifeEnumerator());
}

eng::Routine UIController::FillLifeEnumerator() {
    if (!dataDisplay) co_return;
    for (auto& p : healthParticles)
        if (p) p->Play();
    constexpr eng::Color kGreen{0, 1, 0, 1};
    std::vector<eng::UiImage*> images;
    dataDisplay->GetComponentsInChildren(images, true);
    // The raw pointers are used only before the first wait; after it an image may be gone, so the
    // loops go through handles.
    std::vector<eng::Ref<eng::UiImage>> refs(images.begin(), images.end());
    std::vector<eng::Color> own;
    for (auto* i : images) own.push_back(i->color);
    for (auto* i : images) i->color = kGreen;
    if (killsDisplay) killsDisplay->color = kGreen;
    for (float t = 0; t < kRefillFlash; t += world().clock().deltaTime()) {
        // t doubles as the blend factor because kRefillFlash is 1; another length would need t /
        // kRefillFlash here and in the counter's colour.
        for (std::size_t k = 0; k < refs.size(); ++k)
            if (refs[k]) refs[k]->color = eng::Color::Lerp(kGreen, own[k], t);
        // Red and blue rise with t, from green to white, the colour the counter is left with.
        if (killsDisplay) killsDisplay->color = {t, 1, t, 1};
        co_await eng::NextFrame();
    }
    for (std::size_t k = 0; k < refs.size(); ++k)
        if (refs[k]) refs[k]->color = own[k];
    if (killsDisplay) killsDisplay->color = eng::Color::White();
}

void UIController::SetChallengeTexts(const std::vector<Challenge>& challenges, int index, bool isCompleted) {
    for (auto& t : challengeTexts)
        if (t) t->SetText(challenges);
    // index matters only for a completion, and one outside the list shows no banner.
    if (!isCompleted || index < 0 || index >= static_cast<int>(challenges.size())) return;
    if (challengeCompletedFloating)
        if (eng::Text* t = TextUnder(&challengeCompletedFloating->object()))
            t->text = challenges[static_cast<std::size_t>(index)].challengeText;
    StartRoutine(ChallengeCompletedFloat());
}

eng::Routine UIController::ChallengeCompletedFloat() {
    // One banner at a time: a completion while it is out changes the text, which SetChallengeTexts
    // has already written, but starts no second slide.
    if (!canChallengeCompletedFloat || !challengeCompletedFloating) co_return;
    canChallengeCompletedFloat = false;
    Floating* f = challengeCompletedFloating.get();
    co_await f->Float();
    co_await eng::RealSeconds(kBannerShown);
    if (challengeCompletedFloating) co_await challengeCompletedFloating->FloatBack(kBannerBack);
    co_await eng::RealSeconds(kBannerBack);
    canChallengeCompletedFloat = true;
}

// ---------------------------------------------------------------- pause and quit

void UIController::PauseGame(bool isOneMoreChance) {
    // Stops the release watcher from pausing again on each frame the finger is up.
    isPaused = true;
    Show(pauseMenu, true);
    Show(pauseChallengesTable, !isOneMoreChance);
    Show(bar, true);
    if (circleButton) circleButton->transform().SetPosition({lastFinger_.x, lastFinger_.y, 0});
    if (quitButton && circleButton) {
        if (auto* rt = quitButton->GetComponent<eng::RectTransform>()) rt->SyncChain();  // shown just now
        eng::Transform& q = quitButton->transform();
        eng::Vec3 p = q.localPosition();
        const int side = circleButton->CheckOverlapping(2);
        // The height is negative by default and positive when the circle covers the button: for y
        // = -200, side -1 gives 200 and side 1 gives -200. A 0, with nothing to test, counts as
        // not covered.
        p.y = -std::fabs(p.y) * (side == 0 ? 1 : side);
        q.SetLocalPosition(p);
    }
    if (gameCont) gameCont->PauseGame();
}

void UIController::ResumeGame() {
    isPaused = false;
    Show(pauseMenu, false);
    Show(bar, false);
    if (quitButton) {
        if (auto* rt = quitButton->GetComponent<eng::RectTransform>()) rt->SyncChain();
        eng::Vec3 p = quitButton->transform().localPosition();
        // Back to the negative side, so the next overlap test starts from the usual place.
        p.y = -std::fabs(p.y);
        quitButton->transform().SetLocalPosition(p);
    }
}

// The quit button and the circle go away while the question is open, so a press on the circle
// cannot resume the run behind it. Closing the question gives up the back key.
void UIController::SetAreYouSure(bool newValue) {
    if (newValue)
        StartListener(kAreYouSure);
    else
        isBackButtonActive = false;
    SetWindowShown(kAreYouSure, areYouSure, newValue);
    Show(quitButton, !newValue);
    if (circleButton) circleButton->object().SetActive(!newValue);
}

void UIController::Quit() {
    SetAreYouSure(false);
    if (gameCont) {
        // The player is told to die first, and only then is the game asked to run again.
        if (PlayerController* body = gameCont->playerCont.get()) body->Die(true);
        gameCont->ResumeGame();
    }
}

// ---------------------------------------------------------------- the end of a run

void UIController::GameOver(bool isQuit) {
    gameOver = true;
    endShown_ = true;
    if (gameOverCont) StartRoutine(gameOverCont->GameOver());
    if (healthBarCont) healthBarCont->GameOver();
    Show(dataDisplay, false);
    // The offer needs a ready video, a run that was not quit and no second chance used just
    // before. The other branch clears wasOneMoreChance, so the run after can be offered one again.
    if (adCont && adCont->IsReady(true) && !isQuit && !wasOneMoreChance)
        StartRoutine(OneMoreChanceOffer());
    else
        wasOneMoreChance = false;
    SetStatsButton(false);
}

eng::Routine UIController::OneMoreChanceOffer() {
    Show(oneMoreChance, true);
    // Shorter than the 1 s GameOverController waits for a second chance, so the offer is gone
    // before the drawing begins.
    co_await eng::Seconds(kOneMoreChanceOffer);
    Show(oneMoreChance, false);
}

void UIController::OneMoreChanceClicked() {
    Show(oneMoreChance, false);
}

void UIController::SetDoubleStarButton(bool newValue) {
    Show(doubeStar, newValue);
}

void UIController::OneMoreChance() {
    wasOneMoreChance = true;
    // Cleared before the clock and the watcher start, as both end on a true gameOver.
    gameOver = false;
    endShown_ = false;
    if (gameOverCont) gameOverCont->OneMoreChance();
    if (healthBarCont) healthBarCont->OneMoreChance();
    Show(dataDisplay, true);
    StartClock();
    // Comes before the watcher starts: with isPaused set, a lifted finger does not trigger a
    // second pause that would bring up the challenges table.
    PauseGame(true);
    StartReleaseWatcher();
}

void UIController::GameOverTableFloated() {
    SetWindowShown(kGameOverTable, nullptr, true);
    Show(bar, true);
    // Releases SetExpBar, which holds back the run's experience until the table is in place.
    gameOverTableFloated = true;
    if (shopCont) shopCont->CanEnumerate();
}

// Holds the bar back until there is a screen to show it on: with onStart until gameOver is set, as
// the intro does at its end, otherwise until the table has floated in.
eng::Routine UIController::SetExpBar(int exp, int level, bool onStart) {
    while (onStart ? !gameOver : !gameOverTableFloated) co_await eng::NextFrame();
    // The level-up controller arms the table's back key when the bar has run; without one the
    // table is ready at once.
    if (levelUpCont)
        levelUpCont->StartRoutine(levelUpCont->SetExpBar(exp, level, onStart));
    else if (!onStart)
        StartListener(kGameOverTable);
}
