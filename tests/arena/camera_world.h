#pragma once
// A camera rig for the camera's and the backdrop's tests: an orthographic camera with its
// CameraController at (0, 55, -100), the backdrop's three layers, the health pack arrow on a
// HUD canvas, and a few objects that turn along their motion. Frames are 1/64 s, so clock
// readings stay exact in binary.
#include <gtest/gtest.h>

#include <functional>

#include "arena/BackGroundController.h"
#include "arena/CameraController.h"
#include "arena/HealthPackIndicator.h"
#include "effects/RotateOnDirection.h"
#include "platform/Object.h"
#include "platform/World.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace camera_test {

class CameraWorld {
public:
    static constexpr double kFrame = 1.0 / 64;

    eng::World w;
    eng::Object* medium = nullptr;
    eng::Object* far = nullptr;
    eng::Object* sun = nullptr;
    eng::SpriteRenderer* shadowSprite = nullptr;
    BackGroundController* background = nullptr;
    HealthPackIndicator* arrow = nullptr;
    eng::Object* arrowImage = nullptr;
    eng::Camera* cam = nullptr;
    CameraController* camera = nullptr;

    /// `withBackground` false: a camera alone (nothing told of its pans).
    explicit CameraWorld(bool withBackground = true) {
        if (withBackground) MakeBackground();
        MakeArrow();
        eng::Object* c = w.CreateObject("Main Camera");
        c->SetActive(false);
        c->transform().SetPosition({0, 55, -100});
        cam = c->AddComponent<eng::Camera>();
        cam->orthographicSize = 70;
        camera = c->AddComponent<CameraController>();
        camera->cameraBoundary = {-170, 170};
        camera->cameraBoundaryY = {40, 70};
        camera->cameraZoomBoundary = {-150, 150};
        c->SetActive(true);
        Frames(1);
    }

    void MakeBackground() {
        eng::Object* root = w.CreateObject("ArenaStage");
        root->SetActive(false);
        sun = w.CreateObject("Sun", root);
        sun->transform().SetLocalPosition({70, 14, 0});
        sun->transform().SetLocalScale({3, 3, 1});
        sun->AddComponent<eng::SpriteRenderer>();
        eng::Object* shadow = w.CreateObject("Shadow", root);
        medium = w.CreateObject("Medium", shadow);
        far = w.CreateObject("Far", shadow);
        eng::Object* hill = w.CreateObject("Hill", far);
        shadowSprite = hill->AddComponent<eng::SpriteRenderer>();
        shadowSprite->color = {0.4f, 0.8f, 0.6f, 1};
        background = root->AddComponent<BackGroundController>();
        background->backGroundMedium = medium;
        background->backGroundFar = far;
        background->sun = sun;
        background->shadow = shadow;
        background->sunBoundary = {-100, 240};
        root->SetActive(true);
    }

    void MakeArrow() {
        eng::Object* hud = w.CreateObject("HUD");
        hud->AddComponent<eng::Canvas>();
        eng::Object* frame = w.CreateObject("Frame", hud);
        auto& fr = eng::RectTransform::Ensure(*frame, false);
        fr.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        fr.SetSizeDelta({100, 0});
        eng::Object* a = w.CreateObject("Arrow", frame);
        a->SetActive(false);
        eng::RectTransform::Ensure(*a, false);
        arrowImage = w.CreateObject("Indicator", a);
        eng::RectTransform::Ensure(*arrowImage, false);
        arrow = a->AddComponent<HealthPackIndicator>();
        arrow->indicator = arrowImage;
        a->SetActive(true);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) w.Tick(kFrame);
    }
    /// Frames covering `seconds` of game time at scale 1.
    void Seconds(double seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5)); }
    /// Game seconds until `done` holds (checked after each frame); -1 if not within `limit`.
    double Until(const std::function<bool()>& done, double limit = 30) {
        const double start = w.clock().time();
        while (w.clock().time() - start < limit) {
            Frames(1);
            if (done()) return w.clock().time() - start;
        }
        return -1;
    }

    eng::Vec3 position() const { return camera->transform().position(); }
    float angle() const { return camera->transform().localEulerAngles().z; }
};

}  // namespace camera_test
