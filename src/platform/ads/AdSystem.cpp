#include "platform/ads/AdSystem.h"

#include <nlohmann/json.hpp>
#include <string>
#include <system_error>

#include "platform/FloatChars.h"
#include "platform/Input.h"
#include "platform/ads/SimulatedAdService.h"

namespace eng {

namespace {

bool ReadFlag(const std::string& v, bool& out) {
    if (v != "0" && v != "1") return false;
    out = v == "1";
    return true;
}

bool ReadSeconds(const std::string& v, double& out) {
    float f = 0;
    const auto r = FloatFromChars(v.data(), v.data() + v.size(), f);
    if (r.ec != std::errc() || r.ptr != v.data() + v.size()) return false;
    out = f;
    return true;
}

}  // namespace

AdSystem& AdSystem::Of(World& world) {
    if (auto* s = world.GetSystem<AdSystem>()) return *s;
    return *world.AddSystem(std::make_unique<AdSystem>(world));
}

AdSystem::AdSystem(World& world) {
    auto sim = std::make_unique<SimulatedAdService>(world);
    simulated_ = sim.get();
    service_ = std::move(sim);
    // Early: what the service does from its first frame depends on them. The system lives as
    // long as the world, so the pointer in the settings never dangles.
    SimulatedAdBehaviour* b = &simulated_->behaviour();
    world.AddTestSetting(
        "ads.available", [b](const std::string& v) { return ReadFlag(v, b->available); }, true);
    world.AddTestSetting(
        "ads.fail", [b](const std::string& v) { return ReadFlag(v, b->fail); }, true);
    world.AddTestSetting(
        "ads.skippable", [b](const std::string& v) { return ReadFlag(v, b->skippable); }, true);
    for (auto [name, field] : {std::pair{"ads.readyDelay", &SimulatedAdBehaviour::readyDelay},
                               std::pair{"ads.length", &SimulatedAdBehaviour::length}}) {
        world.AddTestSetting(
            name, [b, field = field](const std::string& v) { return ReadSeconds(v, b->*field); }, true);
    }
}

AdSystem::~AdSystem() = default;

void AdSystem::BeginFrame(World& world) {
    // Before the frame's hooks read it: a video over the game owns the back key, as on a phone,
    // so no window or pause under it closes or opens.
    Input& input = world.input();
    if (input.backPressed() && !service_->showing().empty()) {
        input.ConsumeBack();
        service_->Back();
    }
    service_->Update(world.clock().realtimeSinceStartup());
}

void AdSystem::Dump(World&, nlohmann::json& out) {
    nlohmann::json& service = out["ads"]["service"];
    if (simulated_)
        simulated_->Describe(service);
    else
        service["kind"] = service_->kind();
}

}  // namespace eng
