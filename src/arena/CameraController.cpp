/*
 * Runs the camera: pans, the idle scan of the level, the zoom in and back, shakes and the
 * upside-down turn. Longer moves are routines that advance once a frame and steer each other
 * through shared flags: isScanPaused holds the scan and also keeps a zoom going in, gameOver cuts
 * the turned-over hold short, and oneMoreChance breaks off a zoom or a shake that is still
 * waiting. Pans also go to the backdrop controller. Awake looks up the partners and records the
 * resting height, so it has to run before any of these moves.
 */
#include "arena/CameraController.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>
#include <string>

#include "arena/BackGroundController.h"
#include "arena/HealthPackIndicator.h"
#include "effects/RotateOnDirection.h"
#include "platform/FloatChars.h"
#include "platform/Input.h"
#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/render/Camera.h"
#include "progression/ChallengeController.h"

namespace {

const bool kRegistered = eng::RegisterComponent<CameraController>("CameraController");

// The picture is twice as wide as high on every screen.
constexpr float kAspect = 2;
constexpr float kHalfTurn = 180;

// The whole text has to be a number: "0.5x" is refused because parsing stops before its end.
bool ParseFloat(const std::string& v, float& out) {
    auto [end, ec] = eng::FloatFromChars(v.data(), v.data() + v.size(), out);
    return ec == std::errc() && end == v.data() + v.size();
}

}  // namespace

void CameraController::Settings(eng::SettingsVisitor& s) {
    s("cameraBoundary", cameraBoundary);
    s("cameraBoundaryY", cameraBoundaryY);
    s("cameraZoomBoundary", cameraZoomBoundary);
    s("sightSpeed", sightSpeed);
    s("scanSpeed", scanSpeed);
    s("scanResumeWait", scanResumeWait);
    s("zoomAmount", zoomAmount);
    s("zoomBackTime", zoomBackTime);
    s("deathShakeTime", deathShakeTime);
    s("deathShakeWait", deathShakeWait);
    s("shakeStep", shakeStep);
    s("trickTurnTime", trickTurnTime);
    s("trickHoldBase", trickHoldBase);
    s("trickHoldPerFactor", trickHoldPerFactor);
}

void CameraController::Awake() {
    eng::World& w = world();
    // The resting height that Shake and the end of a zoom return to, so it has to be read before
    // anything moves the camera.
    defaultY = transform().position().y;
    indicator = w.FindObjectOfType<HealthPackIndicator>(true);
    // The flip-world challenge's tracker reports here; without a board nobody hears it.
    challengeCont = w.FindObjectOfType<ChallengeController>();
    cam = GetComponent<eng::Camera>();
    backGroundCont = w.FindObjectOfType<BackGroundController>();
    isTricked = false;
    if (cam) cam->aspect = kAspect;

    w.AddDumpSection(this, [this](nlohmann::json& out) {
        const eng::Vec3 p = transform().position();
        out["camera"] = {{"position", {p.x, p.y, p.z}},
                         {"viewSize", cam ? cam->orthographicSize : 0.0f},
                         {"rotation", transform().localEulerAngles().z},
                         {"upsideDown", isTricked},
                         {"zooming", zoomsRunning > 0},
                         {"shaking", shakesRunning > 0},
                         {"isScanning", isScanning},
                         {"isScanPaused", isScanPaused},
                         {"canMoveSight", canMoveSight},
                         {"gameOver", gameOver},
                         {"oneMoreChance", oneMoreChance},
                         {"farClip", cam ? cam->farClipPlane : 0.0f}};
    });
    AddDriverHooks();
}

void CameraController::SetX(float x) {
    eng::Vec3 p = transform().position();
    p.x = x;
    transform().SetPosition(p);
}

void CameraController::SetY(float y) {
    eng::Vec3 p = transform().position();
    p.y = y;
    transform().SetPosition(p);
}

// ---------------------------------------------------------------- pans

void CameraController::MoveView(float movefactor) {
    // movefactor is a signed speed, negative for left. The backdrop receives the same speed and
    // applies its own limits.
    const float x = transform().position().x + world().clock().deltaTime() * movefactor;
    SetX(std::clamp(x, cameraBoundary.x, cameraBoundary.y));
    if (backGroundCont) backGroundCont->MoveView(movefactor);
}

void CameraController::MoveSight(bool toLeft) {
    // Cleared when a zoom begins, so the player cannot drag the view away from the place the zoom
    // will return to.
    if (!canMoveSight) return;
    // Upside down, the screen's left is the world's right.
    const bool left = isTricked ? !toLeft : toLeft;
    MoveView(left ? -sightSpeed : sightSpeed);
}

eng::Routine CameraController::ScanLevel() {
    eng::Ref<CameraController> self(this);
    // Each scan takes a new number. An older scan finds on its next wake that its number is out of
    // date and ends, which leaves one scan moving the camera.
    const int scan = ++scanGeneration_;
    gameOver = false;
    isScanning = true;
    isScanPaused = false;
    bool toLeft = world().random().Range(0, 2) == 0;
    // A scan started again (the shop closed soon after it opened) replaces this one instead of
    // doubling the speed.
    auto mine = [&] { return self && scan == scanGeneration_; };
    // MoveView clamps onto the boundary exactly, so the strict comparison turns false there and
    // the leg ends. This reads the transform, so the loops test mine() first.
    auto canMove = [&] {
        const float x = transform().position().x;
        return toLeft ? x > cameraBoundary.x : x < cameraBoundary.y;
    };
    // Each pass is one leg: the inner loop pans until the edge is reached or the scan is stopped,
    // then the direction flips.
    while (mine()) {
        while (mine() && canMove() && isScanning) {
            if (isScanPaused) {
                while (mine() && isScanPaused && isScanning) co_await eng::NextFrame();
                co_await eng::Seconds(scanResumeWait);
                // Stopped meanwhile (a run started): no last step, or it would undo the zoom's
                // return to where the camera stood.
                if (!mine()) co_return;
                if (!isScanning) break;
            }
            MoveView(toLeft ? -scanSpeed : scanSpeed);
            co_await eng::NextFrame();
        }
        if (!mine()) co_return;
        toLeft = !toLeft;
        // Gives up a frame between legs. If the boundaries left no room to move either way, the
        // loop would otherwise spin without ever yielding.
        co_await eng::NextFrame();
        if (!mine() || !isScanning) co_return;
    }
}

// ---------------------------------------------------------------- zooms and shakes

eng::Routine CameraController::ZoomOnPlayer(float zoomTime, eng::Vec2 position, bool isMoving) {
    eng::Ref<CameraController> self(this);
    eng::World& w = world();
    if (!cam) co_return;
    ++zoomsRunning;
    canMoveSight = false;
    // These two values are what the zoom returns to, so it has to start from the resting view and
    // not from the middle of another zoom.
    const float defaultZoom = cam->orthographicSize;
    const eng::Vec3 defaultPosition = transform().position();
    const eng::Vec2 goal{std::clamp(position.x, cameraZoomBoundary.x, cameraZoomBoundary.y),
                         std::clamp(position.y, cameraBoundaryY.x, cameraBoundaryY.y)};
    // Does two jobs: it holds ScanLevel still, and the loop below runs while it is set, so
    // clearing it elsewhere turns the zoom back early.
    isScanPaused = true;
    if (isMoving) StartRoutine(Shake(deathShakeTime, deathShakeWait));

    // In, for zoomTime or until the scan's pause is lifted (the finger left before the start).
    const eng::Vec2 path = goal - defaultPosition.xy();
    for (float elapsed = 0; elapsed < zoomTime && isScanPaused;) {
        const float dt = w.clock().deltaTime();
        // Each frame takes its share of the whole path: for a zoomTime of 2 s, a 0.5 s frame
        // covers a quarter of the way and a quarter of zoomAmount. Without isMoving the camera
        // keeps its place and the view size alone changes.
        if (isMoving) transform().Translate({path * (dt / zoomTime), 0});
        cam->orthographicSize -= zoomAmount / zoomTime * dt;
        if (oneMoreChance) break;
        co_await eng::NextFrame();
        if (!self || !cam) co_return;
        elapsed += w.clock().deltaTime();
    }

    // Uses defaultY and not the starting height, so no shake offset survives, and takes back the
    // count added at the start of the zoom.
    auto restore = [&] {
        cam->orthographicSize = defaultZoom;
        transform().SetPosition({defaultPosition.x, defaultY, defaultPosition.z});
        --zoomsRunning;
    };
    // Snaps back without the glide and clears the flag, so that it does not break off the next
    // zoom as well.
    if (oneMoreChance) {
        restore();
        oneMoreChance = false;
        co_return;
    }

    // Back, in a straight line from wherever the zoom got to.
    const float reachedZoom = cam->orthographicSize;
    const eng::Vec3 reached = transform().position();
    for (float t = 0; t < zoomBackTime;) {
        // Falls from 1 toward 0, so halfway through zoomBackTime the view is midway between the
        // reached and the starting one. Working from the two fixed ends keeps frame times from
        // adding up an error.
        const float left = 1 - t / zoomBackTime;
        cam->orthographicSize = defaultZoom - left * (defaultZoom - reachedZoom);
        transform().SetPosition(defaultPosition - (defaultPosition - reached) * left);
        co_await eng::NextFrame();
        if (!self || !cam) co_return;
        t += w.clock().deltaTime();
    }
    // The loop stops short of the exact end, so the starting view is set outright. After this,
    // sight control comes back unless the zoom was a moving one or another chance was given.
    restore();
    if (oneMoreChance)
        oneMoreChance = false;
    else
        canMoveSight = !isMoving;
}

void CameraController::TriggerShake(float time, float waitTime) {
    StartRoutine(Shake(time, waitTime));
}

eng::Routine CameraController::Shake(float time, float waitTime) {
    eng::World& w = world();
    // The wait ends early when oneMoreChance is set, and the shaking below is then skipped
    // altogether.
    for (float t = 0; t < waitTime && !oneMoreChance;) {
        co_await eng::NextFrame();
        t += w.clock().deltaTime();
    }
    if (!oneMoreChance) {
        ++shakesRunning;
        float step = shakeStep;
        for (float t = 0; t < time;) {
            // The sign flips every frame, so the camera jumps out and back by one step and does
            // not wander off.
            transform().Translate({step, step, 0});
            step = -step;
            co_await eng::NextFrame();
            t += w.clock().deltaTime();
        }
        --shakesRunning;
    }
    // Puts the height right when the shake ended on an outward step, and also when it was skipped.
    SetY(defaultY);
}

// ---------------------------------------------------------------- the jester's trick

void CameraController::TriggerJesterTrick(float timeFactor) {
    StartRoutine(TrickedByJester(timeFactor));
}

// Finishes a turn with the exact angle, since the frame-by-frame rotation overshoots or falls a
// little short. isTricked is cleared here but set in TrickedByJester at the start of the turn, so
// left and right are already swapped while the picture is still turning.
void CameraController::TurnedOver(bool upsideDown) {
    if (indicator) indicator->SetTricked(upsideDown);
    transform().SetLocalEulerAngles({0, 0, upsideDown ? kHalfTurn : 0});
    if (!upsideDown) isTricked = false;
    world().ForEach<RotateOnDirection>([](RotateOnDirection& r) { r.CameraTurned(); });
}

eng::Routine CameraController::TrickedByJester(float timeFactor) {
    // Ignores a second trick until the first has brought the camera upright; the flag is set
    // before the first wait, so two cannot overlap.
    if (isTricked) co_return;
    eng::World& w = world();
    isTricked = true;
    // A turn time of 0.5 s gives 360 degrees per second. With zero the turning loops are skipped
    // and TurnedOver makes the change at once.
    const float rate = trickTurnTime > 0 ? kHalfTurn / trickTurnTime : 0;

    // When the run ends, this turn and the hold break off, yet the turn back below still plays in
    // full.
    for (float t = 0; t < trickTurnTime && !gameOver;) {
        transform().Rotate({0, 0, rate * w.clock().deltaTime()});
        co_await eng::NextFrame();
        t += w.clock().deltaTime();
    }
    TurnedOver(true);

    const float hold = TrickHoldTime(timeFactor);
    for (float t = 0; t < hold && !gameOver;) {
        co_await eng::NextFrame();
        t += w.clock().deltaTime();
    }

    // Back upright even when the run has ended meanwhile.
    for (float t = 0; t < trickTurnTime;) {
        // Turns on in the same direction, completing the circle from 180 to 360 degrees instead of
        // undoing the first half; TurnedOver then sets the angle to 0.
        transform().Rotate({0, 0, rate * w.clock().deltaTime()});
        co_await eng::NextFrame();
        t += w.clock().deltaTime();
    }
    TurnedOver(false);
}

void CameraController::SetClipping(float clipping) {
    if (cam) cam->farClipPlane = clipping;
}

// Counts the moments when isTricked goes from false to true. For an amount of 2 it waits for a
// turn, waits for upright, waits for the second turn and reports at once, without waiting for
// upright again. If the run ends first, nothing is reported.
eng::Routine CameraController::ChallengeFlipWorld(int challengeIndex, int amount) {
    eng::Ref<CameraController> self(this);
    int count = 0;
    while (self && !gameOver && count < amount) {
        while (self && !isTricked && !gameOver) co_await eng::NextFrame();
        if (!self) co_return;
        // A turn seen in the frame the run ends still counts.
        if (isTricked) ++count;
        // Without this wait the same turn would be counted again on the next pass.
        if (count < amount)
            while (self && isTricked && !gameOver) co_await eng::NextFrame();
    }
    if (self && count >= amount && challengeCont) challengeCont->ChallengeCompleted(challengeIndex);
}

// ---------------------------------------------------------------- driver hooks

// Until the screen flow and the jester are in the game, scripts play their parts:
//   set camera.flip TIMEFACTOR  (the jester's trick)
//   set camera.zoom SECONDS     (the hold-to-play zoom toward twice the finger's world position)
//   set camera.run 1            (a run started: the scan stops and its pause is lifted)
//   set camera.scan 1           (the scan starts again, as when the shop closes)
//   set camera.hold X           (the scan stops and the camera is put at X: scenarios that map
//                                viewport fractions to fixed world places)
void CameraController::AddDriverHooks() {
    eng::World& w = world();
    // The hooks hold a handle and not a bare pointer, so each can tell that the camera is gone and
    // refuse the setting by returning false.
    eng::Ref<CameraController> self(this);
    w.AddTestSetting("camera.flip", [self](const std::string& v) {
        float tf = 0;
        if (!self || !ParseFloat(v, tf) || tf < 0 || tf > 1) return false;
        self->TriggerJesterTrick(tf);
        return true;
    });
    w.AddTestSetting("camera.zoom", [self](const std::string& v) {
        float time = 0;
        CameraController* c = self.get();
        if (!c || !c->cam || !ParseFloat(v, time) || time <= 0) return false;
        // The mouse position is the fallback; a touch, when there is one, takes its place.
        eng::Vec2 screen = c->world().input().mousePosition();
        if (c->world().input().touchCount() > 0) screen = c->world().input().GetTouch(0).position;
        const eng::Vec2 finger = c->cam->ScreenToWorldPoint({screen, 0}).xy();
        // With isMoving false the camera stays where it is, the view size changes and sight
        // control comes back at the end.
        c->StartRoutine(c->ZoomOnPlayer(time, finger * 2, false));
        return true;
    });
    w.AddTestSetting("camera.run", [self](const std::string& v) {
        if (!self || v != "1") return false;
        self->StopScanning();
        // Lifting the pause also sends a zoom that is still going in on its way back.
        self->isScanPaused = false;
        return true;
    });
    w.AddTestSetting("camera.hold", [self](const std::string& v) {
        float x = 0;
        if (!self || !ParseFloat(v, x)) return false;
        self->StopScanning();
        self->isScanPaused = false;
        // Kept to the same limits as a pan, but the backdrop layers are not moved along.
        self->SetX(std::clamp(x, self->cameraBoundary.x, self->cameraBoundary.y));
        return true;
    });
    w.AddTestSetting("camera.scan", [self](const std::string& v) {
        if (!self || v != "1") return false;
        // Can be given while a scan is running: the new one replaces it through scanGeneration_.
        self->StartRoutine(self->ScanLevel());
        return true;
    });
}
