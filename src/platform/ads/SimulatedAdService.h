#pragma once
// An ad service without a network: it gets ready a while after start-up and after each video,
// and shows its video as a card of our own (a template given in the options) over the game. An
// interstitial offers a skip button after a few seconds; every video offers a close button once
// it has played to its end. The driver sets how it behaves (`set ads.*`, see AdSystem).
#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/Handle.h"
#include "platform/ads/AdService.h"

namespace eng {

class Object;
class World;

/// What a player cannot do: how the service behaves.
struct SimulatedAdBehaviour {
    bool available = true;   ///< off: nothing ever gets ready (no service answers)
    bool fail = false;       ///< shows stop with an error after the options' failAfter
    bool skippable = false;  ///< rewarded videos offer the skip button too
    double readyDelay = -1;  ///< seconds until ready; below 0: the options'
    double length = -1;      ///< a video's length; below 0: the options'
};

class SimulatedAdService : public AdService {
public:
    /// The video on screen.
    struct Video {
        std::string placement;
        bool rewarded = false;
        double start = 0;       ///< real time at the show
        double length = 0;      ///< seconds
        double skipAfter = -1;  ///< seconds in; below 0: no skip button
        double failAt = -1;     ///< seconds in; below 0: it does not fail
    };

    explicit SimulatedAdService(World& world);
    ~SimulatedAdService() override;

    const char* kind() const override { return "simulated"; }
    void SetListener(AdListener* listener) override { listener_ = listener; }
    void Initialize(const AdServiceOptions& options) override;
    bool IsReady(std::string_view placement) const override;
    void Show(std::string_view placement) override;
    std::string showing() const override;
    void Back() override;
    void Update(double now) override;

    SimulatedAdBehaviour& behaviour() { return behaviour_; }
    const Video* video() const { return video_ ? &*video_ : nullptr; }
    /// Seconds the video on screen has played (0 when none).
    double elapsed() const;
    bool canSkip() const;
    /// Played to its end: the close button shows.
    bool canClose() const;
    /// The skip and close buttons of the card.
    void Skip();
    void Close();
    /// The service's state for the driver's dump.
    void Describe(nlohmann::json& out) const;

private:
    struct Placement {
        double readyAt = 0;
        bool toldReady = false;
    };
    Placement& PlacementOf(std::string_view name) const;
    double ReadyDelay() const;
    void End(AdResult result);
    void Post(std::function<void(AdListener&)> call);

    World& world_;
    AdListener* listener_ = nullptr;
    AdServiceOptions options_;
    bool initialized_ = false;
    SimulatedAdBehaviour behaviour_;
    double now_ = 0;
    // Asking about a placement makes it known, so its ready callback can come.
    mutable std::map<std::string, Placement, std::less<>> placements_;
    std::optional<Video> video_;
    Ref<Object> card_;
    std::optional<AdResult> lastResult_;
    std::vector<std::function<void(AdListener&)>> pending_;
};

}  // namespace eng
