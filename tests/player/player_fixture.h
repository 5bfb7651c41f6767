#pragma once
// A game scene for the player's parts: the game controller with doubles of its collaborators
// (tests/core), a main camera as the game scene has it, the HUD's life bar from its template, and
// the shipped Player template as the controller's `player`. The pointer is the mouse unless a test
// switches the input to a phone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_controller_doubles.h"
#include "platform/Input.h"
#include "platform/Resources.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "player/AbilityController.h"
#include "player/HealthBarController.h"
#include "player/PlayerController.h"

namespace playertest {

using spine::Cast;

class PlayerScene : public spine::SpineTest {
protected:
    /// The scene, launched; `realAbility` puts the real ability selector on the controller's object
    /// in place of the double.
    void Begin(Cast cast = {}, bool realAbility = false) {
        view = world.CreateObject("Main Camera");
        view->transform().SetPosition({0, 55, -100});
        auto* cam = view->AddComponent<eng::Camera>();
        cam->orthographicSize = 70;
        cam->aspect = 2;
        eng::Object* hud = world.CreateObject("HUD");
        hud->AddComponent<eng::Canvas>();
        if (const eng::Template* t = Tmpl("HealthBar"))
            bar = world.Instantiate(*t, hud)->GetComponent<HealthBarController>();
        if (realAbility) cast.ability = false;
        cast.player = false;
        Launch(cast);
        if (realAbility) gc->abilityCont = selector = gc->object().AddComponent<AbilityController>();
        gc->player = eng::TemplateRef(Tmpl("Player"), "Player");
        Frames(1);
    }

    const eng::Template* Tmpl(const char* name) {
        std::string error;
        const eng::Template* t = world.resources().Get<eng::Template>(name, &error);
        EXPECT_NE(t, nullptr) << error;
        return t;
    }

    /// The pointer at a viewport point (0..1 from the bottom left), seen from the next frame.
    void Pointer(eng::Vec2 viewport) {
        world.input().QueueMouseMove(world.input().ViewportToScreen(viewport));
    }
    /// The world point under a viewport point.
    eng::Vec2 WorldAt(eng::Vec2 viewport) {
        eng::Camera* cam = eng::Camera::Main(world);
        return cam->ScreenToWorldPoint({world.input().ViewportToScreen(viewport), 0}).xy();
    }

    /// A run with the real body; the pointer at `viewport` when it is made.
    PlayerController* StartRun(eng::Vec2 viewport = {0.5f, 0.5f}) {
        Pointer(viewport);
        Frames(1);
        gc->StartGame();
        return Player();
    }
    /// The start gesture held to its end, as the screen flow plays it before a run.
    void Gesture() {
        bar->StartRoutine(bar->CreatePlayer(2));
        Play(2 + 1.0 / 64);
    }
    PlayerController* Player() const { return gc ? gc->playerCont.get() : nullptr; }

    /// Frames of exactly `seconds` of game time at scale 1 (multiples of 1/64 s).
    void Play(double seconds) { Frames(static_cast<int>(seconds * 64 + 0.5)); }

    eng::Object* view = nullptr;
    HealthBarController* bar = nullptr;
    AbilityController* selector = nullptr;
};

}  // namespace playertest
