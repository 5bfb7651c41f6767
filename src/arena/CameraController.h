#pragma once
// The arena camera: the slow scan behind the menu, the zoom toward the finger at the start and on
// the body at death, the finger's pans near the screen edges, explosion shakes and the jester's
// trick that turns the picture upside down for a while. Every sideways move is passed on to the
// backdrop's parallax.
//
// Lives on the object of the scene's orthographic camera. Several routines may act on the camera
// at once (a zoom and its shake, a scan and a zoom, a trick and pans): they share the flags below
// and each writes the position or the view size directly.
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Routine.h"

namespace eng {
class Camera;
}

class BackGroundController;
class ChallengeController;
class HealthPackIndicator;

class CameraController : public eng::Component {
public:
    // ---- scene settings ----
    /// Range of the camera's x for every pan (world units).
    eng::Vec2 cameraBoundary{-170, 170};
    /// Range of the height the zoom on the player may aim at.
    eng::Vec2 cameraBoundaryY{40, 70};
    /// Range of the x the zoom on the player may aim at.
    eng::Vec2 cameraZoomBoundary{-170, 170};
    /// The finger's pan near a screen edge, units per second.
    float sightSpeed = 100;
    /// The menu scan, units per second, and its hold after the scan was paused.
    float scanSpeed = 5;
    float scanResumeWait = 0.5f;
    /// How much the view size shrinks over a whole zoom in, and how long the way back takes.
    float zoomAmount = 20;
    float zoomBackTime = 0.5f;
    /// The death zoom's shake: its length and its delay from the zoom's start.
    float deathShakeTime = 0.25f;
    float deathShakeWait = 0.575f;
    /// Each frame of a shake moves the camera this far on both axes, alternately there and back.
    float shakeStep = 2;
    /// The trick: each half turn takes this long; upside down for holdBase + holdPerFactor x timeFactor.
    float trickTurnTime = 0.5f;
    float trickHoldBase = 5;
    float trickHoldPerFactor = 5;

    // ---- collaborators (found at creation) ----
    eng::Ref<eng::Camera> cam;
    eng::Ref<BackGroundController> backGroundCont;
    eng::Ref<ChallengeController> challengeCont;
    eng::Ref<HealthPackIndicator> indicator;

    // ---- state ----
    /// The camera's height at creation; shakes and zooms end by restoring it.
    float defaultY = 0;
    bool isTricked = false;
    bool isScanning = false;
    /// The scan holds still; a zoom toward the player goes on only while it is set. The screen flow
    /// clears it itself when the finger is released before the start and when a run starts.
    bool isScanPaused = false;
    bool canMoveSight = false;
    bool gameOver = false;
    /// Cuts a running zoom and every pending shake short until the next zoom clears it.
    bool oneMoreChance = false;

    // ---- hooks ----
    void Settings(eng::SettingsVisitor& s) override;
    void Awake() override;

    // ---- operations ----
    /// The slow back-and-forth scan behind the menu; runs under whoever starts it. A newer scan
    /// takes over from an older one still running.
    virtual eng::Routine ScanLevel();
    virtual void StopScanning() { isScanning = false; }
    virtual void SetIsPaused(bool paused) { isScanPaused = paused; }
    /// The player's finger is near a screen edge: pan at sightSpeed that way (mirrored while the
    /// picture is upside down). Nothing unless canMoveSight.
    virtual void MoveSight(bool toLeft);
    /// Pans at `movefactor` units per second for this frame's (or physics step's) game time,
    /// within cameraBoundary; the backdrop is told either way.
    void MoveView(float movefactor);
    /// Zoom towards `position` (world units) over `zoomTime` seconds, then back over zoomBackTime;
    /// `isMoving` also moves there and shakes. Runs under whoever starts it.
    virtual eng::Routine ZoomOnPlayer(float zoomTime, eng::Vec2 position, bool isMoving);
    /// A shake of `time` seconds after `waitTime` seconds (explosions: 0.25, 0).
    virtual void TriggerShake(float time, float waitTime);
    eng::Routine Shake(float time, float waitTime);
    /// Starts the jester's trick on the camera (the camera owns it, so it outlives the jester).
    void TriggerJesterTrick(float timeFactor);
    /// Half a turn, upside down for a while, half a turn back. Tricks do not stack.
    eng::Routine TrickedByJester(float timeFactor);
    /// The camera's far clipping distance.
    virtual void SetClipping(float clipping);
    /// The flip-world challenge's tracker (one run): met once the picture has turned upside down
    /// `amount` times before the run ends. The board starts it under itself and hears of success.
    eng::Routine ChallengeFlipWorld(int challengeIndex, int amount);
    /// The run has ended.
    virtual void GameOver() { gameOver = true; }
    /// A one-more-chance video was watched to its end.
    virtual void OneMoreChance() {
        oneMoreChance = true;
        canMoveSight = true;
    }

    /// How long the trick keeps the picture upside down for an enemy's timeFactor.
    float TrickHoldTime(float timeFactor) const { return trickHoldBase + trickHoldPerFactor * timeFactor; }

    // ---- for the dump and tests ----
    int zoomsRunning = 0;
    int shakesRunning = 0;  // shakes moving the camera now (not those still waiting)

private:
    void SetX(float x);
    void SetY(float y);
    void TurnedOver(bool upsideDown);
    void AddDriverHooks();
    int scanGeneration_ = 0;
};
