#pragma once
// Holds the world's ad service and runs it once per frame on real time, before the frame's
// hooks, so its callbacks come on the main loop. Today the service is always the simulated one;
// a network service is another backend behind AdService.
//
// Test settings (what a player cannot do; held `--set`s take effect at once):
//   set ads.available 0|1    0: no video ever gets ready, as when no service answers
//   set ads.readyDelay S     seconds from start-up and after each video until the next is ready
//   set ads.fail 0|1         1: videos stop with an error a moment after they start
//   set ads.skippable 0|1    1: rewarded videos offer the skip button too
//   set ads.length S         every video lasts S seconds (below 0: the game's lengths)
#include <memory>

#include "platform/World.h"
#include "platform/ads/AdService.h"

namespace eng {

class SimulatedAdService;

class AdSystem : public System {
public:
    /// The world's ad system, made on first use.
    static AdSystem& Of(World& world);
    explicit AdSystem(World& world);
    ~AdSystem() override;

    AdService& service() { return *service_; }
    /// The simulated service, or nullptr when a network one is in use.
    SimulatedAdService* simulated() { return simulated_; }

    void BeginFrame(World& world) override;
    void Dump(World& world, nlohmann::json& out) override;

private:
    std::unique_ptr<AdService> service_;
    SimulatedAdService* simulated_ = nullptr;
};

}  // namespace eng
