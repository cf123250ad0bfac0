// The ads plugin: the one shared object through which the game shows banners,
// interstitials and rewarded videos and hears of rewards.
//
//   auto& ad = adsplugin::AdsPlugin::Instance();
//   ad.setTesting(true);
//   ad.initialise(bannerId, interstitialId);
//   ad.loadRewardedVideo(unitId);
//   id = ad.addRewardedVideoHandler([this](const std::string& name, const std::string& msg) {
//       if (name == adsplugin::kEventRewarded) ...
//   }, this);
//
// Every operation is forwarded to the installed AdService (useService). Events are handed to
// the handlers from update(), which runs once per frame on the main thread (an engine
// service of the current runtime calls it); never from inside one of the calls above.
// calls() keeps a text line per operation the game made ("loadRewardedVideo(unit)"); the
// readiness tests are polled every frame and are left out of it.
#pragma once

#include "adsplugin/AdService.h"
#include "adsplugin/AdTypes.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Runtime;
class LivenessSource;
class FieldList;
struct Liveness;
} // namespace engine

namespace adsplugin {

class AdsPlugin {
public:
    using RewardedVideoHandler =
        std::function<void(const std::string& eventName, const std::string& message)>;
    /// Names one registered handler; 0 is never handed out.
    using HandlerId = unsigned long;

    // The event names, also reachable as AdsPlugin::kEventRewarded.
    static constexpr const char* kEventRewarded = adsplugin::kEventRewarded;
    static constexpr const char* kEventRewardedVideoLoaded = adsplugin::kEventRewardedVideoLoaded;
    static constexpr const char* kEventRewardedVideoFailedToLoad =
        adsplugin::kEventRewardedVideoFailedToLoad;
    static constexpr const char* kEventRewardedVideoStarted = adsplugin::kEventRewardedVideoStarted;
    static constexpr const char* kEventRewardedVideoClosed = adsplugin::kEventRewardedVideoClosed;

    /// The shared plugin. Also makes sure the current runtime (if any) pumps its events.
    static AdsPlugin& Instance();
    /// Makes `runtime` call update() once per frame (after the per-frame hooks).
    static void attach(engine::Runtime& runtime);

    AdsPlugin(const AdsPlugin&) = delete;
    AdsPlugin& operator=(const AdsPlugin&) = delete;

    // --- set-up ---------------------------------------------------------------------------
    /// When true the service serves test ads.
    void setTesting(bool testing);
    bool testing() const { return testing_; }
    /// May be called by several components, each with its own ids. An empty id keeps the one
    /// an earlier caller gave, so the ad buttons (no banner id) do not blank the banner's.
    void initialise(const std::string& bannerId, const std::string& interstitialId);
    bool initialised() const { return initialised_; }
    const std::string& bannerId() const { return bannerId_; }
    const std::string& interstitialId() const { return interstitialId_; }

    // --- banner ---------------------------------------------------------------------------
    /// Shows (or moves) the banner called `instanceName`.
    void showBanner(BannerSize size, BannerPosition position, int verticalMargin,
                    const std::string& instanceName);
    /// Hides that banner; nothing happens if it is not shown.
    void removeBanner(const std::string& instanceName);
    bool isBannerShown(const std::string& instanceName) const;
    bool anyBannerShown() const { return !banners_.empty(); }
    const std::vector<BannerRequest>& banners() const { return banners_; }

    // --- interstitial ---------------------------------------------------------------------
    void loadInterstitial();
    /// True once an interstitial is loaded and not yet shown.
    bool isInterstitialReady() const;
    void showInterstitial();

    // --- rewarded video -------------------------------------------------------------------
    /// May be asked again at any time; a load already running or done is kept.
    void loadRewardedVideo(const std::string& unitId);
    /// True once a rewarded video is loaded and not yet shown.
    bool isRewardedVideoReady() const;
    void showRewardedVideo();

    /// Called with every rewarded-video event. With an `owner` (a component), the handler
    /// is dropped on its own once the owner is gone.
    HandlerId addRewardedVideoHandler(RewardedVideoHandler handler,
                                      const engine::LivenessSource* owner = nullptr);
    /// Removes exactly that handler; an unknown or already removed id is ignored.
    void removeRewardedVideoHandler(HandlerId id);
    std::size_t rewardedVideoHandlerCount() const { return handlers_.size(); }
    /// Rewarded-video events handed to the handlers so far; while they hear one, its number.
    /// Handlers that each note an event can tell a new event from one another handler saw.
    unsigned long rewardedVideoEventNumber() const { return rewardedVideoEvents_; }

    // --- frame ----------------------------------------------------------------------------
    /// Advances the service and delivers the events it raised.
    void update(float unscaledSeconds);

    // --- services and inspection ----------------------------------------------------------
    /// Installs the backend; the plugin's own state (ids, banners, handlers) is kept and the
    /// banners shown are shown again by the new service.
    void useService(std::unique_ptr<AdService> service);
    AdService& service() { return *service_; }
    template <class T> T* serviceAs() { return dynamic_cast<T*>(service_.get()); }

    /// The script driver's "ads WORD": "ready" (ads become ready), "fail" (the loads in
    /// flight fail), "reward" (the shown video earns its reward), "close" (the shown ad
    /// closes). False for an unknown word or one the installed service cannot do.
    bool scriptCommand(std::string_view word);

    /// One text line per operation, oldest first (the most recent kMaxLines).
    const std::vector<std::string>& calls() const { return calls_; }
    /// "name: message" per event delivered, oldest first (the most recent kMaxLines).
    const std::vector<std::string>& events() const { return events_; }
    void clearCalls();

    /// Back to a fresh start (no ids, banners, handlers or log lines) with a new scripted
    /// service; for tests, which share the one plugin.
    void reset();

    static constexpr std::size_t kMaxLines = 1000;

private:
    struct Handler {
        HandlerId id;
        std::shared_ptr<RewardedVideoHandler> fn;
        std::weak_ptr<engine::Liveness> owner;
        bool hasOwner;
    };

    AdsPlugin();
    /// The plugin without attaching it to a runtime (for the field listing and the pump).
    static AdsPlugin& storage();
    friend void describeClassFields(engine::FieldList& f);
    friend class AdsPump;

    void record(std::string line);
    void dispatch(const AdEvent& event);
    void dropDeadHandlers();

    std::unique_ptr<AdService> service_;
    bool testing_ = false;
    bool initialised_ = false;
    std::string bannerId_;
    std::string interstitialId_;
    std::vector<BannerRequest> banners_;
    std::vector<Handler> handlers_;
    HandlerId nextHandlerId_ = 1;
    unsigned long rewardedVideoEvents_ = 0; // never reset: a number names one event only
    std::vector<std::string> calls_;
    std::vector<std::string> events_;
};

/// Lists the plugin's state for the script driver and the dump as the class "AdsPlugin"
/// (registered at start): calls (list of lines), lastCall, bannerShown, interstitialReady,
/// rewardedReady, events, lastEvent.
void describeClassFields(engine::FieldList& f);

} // namespace adsplugin
