#pragma once
// Shared by the animator tests: a small figure (Figure/Body/Arm, Figure/Face with a look), an
// event recorder on the figure, and controllers written inline.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Json.h"
#include "platform/World.h"
#include "platform/anim/AnimationTarget.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"

namespace animtest {

/// Stands in for a sprite: records what the animator asks of it.
struct FakeLook : eng::Component, eng::AnimatedLook {
    std::vector<std::string> sprites;
    eng::Color color;
    int colorCalls = 0;
    void SetAnimatedSprite(const std::string& s) override { sprites.push_back(s); }
    void SetAnimatedColor(eng::Color c) override {
        color = c;
        ++colorCalls;
    }
};

/// Records each event with the animator's state and time when it fired.
struct EventLog : eng::Component {
    struct Heard {
        std::string name, state;
        float normalized;
    };
    std::vector<Heard> heard;
    std::function<void(std::string_view)> onEvent;
    void OnAnimationEvent(std::string_view name) override {
        auto* a = GetComponent<eng::Animator>();
        heard.push_back({std::string(name), a->currentStateName(), a->normalizedTime()});
        if (onEvent) onEvent(name);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (auto& h : heard) out.push_back(h.name);
        return out;
    }
};

inline eng::AnimatorController Controller(const std::string& text) {
    nlohmann::json j;
    std::string error;
    EXPECT_TRUE(eng::ParseJson(text, j, error)) << error;
    eng::AnimatorController c;
    c.name = "test";
    EXPECT_TRUE(eng::AnimatorController::Parse(j, c, error)) << error;
    return c;
}

class Figure : public ::testing::Test {
protected:
    eng::World world;
    eng::Object* root = nullptr;
    eng::Object* body = nullptr;
    eng::Object* arm = nullptr;
    eng::Object* face = nullptr;
    FakeLook* look = nullptr;
    EventLog* events = nullptr;
    eng::Animator* animator = nullptr;
    eng::AnimatorController controller;

    /// Builds the figure and starts `json` on it.
    void Start(const std::string& json) {
        controller = Controller(json);
        root = world.CreateObject("Figure");
        body = world.CreateObject("Body", root);
        arm = world.CreateObject("Arm", body);
        face = world.CreateObject("Face", root);
        look = face->AddComponent<FakeLook>();
        events = root->AddComponent<EventLog>();
        animator = root->AddComponent<eng::Animator>();
        animator->SetController(&controller);
    }
    /// Frames of `dt` seconds (real and, at scale 1, game time).
    void Frames(int n, double dt = 0.02) {
        for (int i = 0; i < n; ++i) world.Tick(dt);
    }
};

}  // namespace animtest
