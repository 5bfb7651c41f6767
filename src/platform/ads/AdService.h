#pragma once
// What the game shows video ads through: an outside ad service (a network backend, later) or the
// simulated one that plays a card of our own over the game, in a window and headless alike.
//
// A service is told who listens, initialised once, asked whether a placement can show now, and
// asked to show it. Every callback comes on the main loop, from Update: never from inside Show
// or a button's click, so a listener may show another video from a callback.
#include <string>
#include <string_view>

namespace eng {

class Template;

/// How a shown video ended.
enum class AdResult { Failed, Skipped, Finished };
/// "failed", "skipped" or "finished".
const char* AdResultName(AdResult result);

class AdListener {
public:
    virtual ~AdListener() = default;
    /// A video of `placement` can be shown now.
    virtual void OnAdReady(const std::string& placement) = 0;
    virtual void OnAdStart(const std::string& placement) = 0;
    virtual void OnAdError(const std::string& message) = 0;
    /// Comes once for every Show, whatever became of it (a Show that could not start too).
    virtual void OnAdFinish(const std::string& placement, AdResult result) = 0;
};

/// What a service is started with. Times are seconds of real time: videos run while game time
/// is stopped.
struct AdServiceOptions {
    std::string gameId;     ///< the service's identifier of this game
    bool testMode = false;  ///< a network service's test videos
    // The simulated service's own video, ignored by a network one.
    const Template* videoCard = nullptr;  ///< the card shown over the game; none: an unseen video
    double readyDelay = 2;                ///< from start-up, and after each video, until the next is ready
    double interstitialLength = 8;        ///< an interstitial's length
    double rewardedLength = 15;           ///< a rewarded video's length
    double skipAfter = 3;                 ///< when a skippable video offers its skip button
    double failAfter = 1;                 ///< when a video that fails stops
    std::string rewardedPlacement;        ///< the placement whose videos cannot be skipped
};

class AdService {
public:
    virtual ~AdService() = default;
    /// "simulated", or the network service's name.
    virtual const char* kind() const = 0;
    /// Who hears the callbacks; nullptr: nobody (a listener that goes says so).
    virtual void SetListener(AdListener* listener) = 0;
    virtual void Initialize(const AdServiceOptions& options) = 0;
    virtual bool IsReady(std::string_view placement) const = 0;
    /// Shows a video over the game; a placement that is not ready finishes as failed.
    virtual void Show(std::string_view placement) = 0;
    /// The placement of the video on screen; empty when none is.
    virtual std::string showing() const = 0;
    /// The platform's back key while a video shows: the game under it never sees that press.
    /// As a phone's video does: skip once its skip button shows, close once its close button
    /// does, otherwise nothing.
    virtual void Back() = 0;
    /// Once per frame with real time since start-up: readiness, the video's clock, callbacks.
    virtual void Update(double now) = 0;
};

}  // namespace eng
