/*
 * Keeps what the game asked for (test mode, ids, banners, handlers) in one shared object beside
 * the replaceable service that carries it out, so that a new service can be brought up to date.
 * Requests go down to the service at once. Events come back up in update(), which a per-frame pump
 * calls; they are logged first and, for rewarded videos, then handed to the handlers. The same
 * state can be read from outside as computed fields.
 */
#include "adsplugin/AdsPlugin.h"

#include "adsplugin/ScriptedAdService.h"
#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/core/Service.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace adsplugin {

/// Pumps the plugin once per frame of its runtime, after the per-frame hooks and routines,
/// so a show asked for this frame is already seen by the service.
class AdsPump : public engine::Service {
public:
    explicit AdsPump(engine::Runtime& rt) : rt_(rt) {}
    // Goes through storage() because Instance() would run the attach check again each frame. The
    // delta is the unscaled one, so slowing the game's time scale does not slow the ads.
    void afterUpdate() override { AdsPlugin::storage().update(rt_.time().unscaledDeltaTime()); }

private:
    engine::Runtime& rt_;
};

// A scripted service is in place from the start, so the other methods can use service_ without a
// null check.
AdsPlugin::AdsPlugin() : service_(std::make_unique<ScriptedAdService>()) {}

AdsPlugin& AdsPlugin::storage() {
    static AdsPlugin plugin;
    return plugin;
}

AdsPlugin& AdsPlugin::Instance() {
    // Tested on each call, since the current runtime may differ from the one seen last time and
    // may still lack a pump.
    if (engine::Runtime::hasCurrent())
        attach(engine::Runtime::current());
    return storage();
}

void AdsPlugin::attach(engine::Runtime& runtime) {
    // The lookup makes repeated calls harmless: a second pump would advance the service twice per
    // frame.
    if (!runtime.findService<AdsPump>())
        runtime.service<AdsPump>();
}

static const char* boolText(bool b) {
    return b ? "true" : "false";
}

void AdsPlugin::setTesting(bool testing) {
    record(std::string("setTesting(") + boolText(testing) + ")");
    // Kept as well as forwarded, because useService() repeats it to a later service.
    testing_ = testing;
    service_->setTesting(testing);
}

void AdsPlugin::initialise(const std::string& bannerId, const std::string& interstitialId) {
    record("initialise(" + bannerId + ", " + interstitialId + ")");
    // The service receives the merged ids, while the log keeps the raw arguments: initialise("b1",
    // "i1") followed by initialise("", "i2") passes on b1 and i2.
    if (!bannerId.empty())
        bannerId_ = bannerId;
    if (!interstitialId.empty())
        interstitialId_ = interstitialId;
    initialised_ = true;
    service_->initialise(bannerId_, interstitialId_);
}

void AdsPlugin::showBanner(BannerSize size, BannerPosition position, int verticalMargin,
                           const std::string& instanceName) {
    record(std::string("showBanner(") + toString(size) + ", " + toString(position) + ", " +
           std::to_string(verticalMargin) + ", " + instanceName + ")");
    BannerRequest request{size, position, verticalMargin, instanceName};
    // The instance name is the key. Showing under a name already listed overwrites that entry, so
    // the list holds one entry per name and removeBanner() has just one to erase.
    auto it = std::find_if(banners_.begin(), banners_.end(),
                           [&](const BannerRequest& b) { return b.instanceName == instanceName; });
    if (it != banners_.end())
        *it = request;
    else
        banners_.push_back(request);
    service_->showBanner(request);
}

void AdsPlugin::removeBanner(const std::string& instanceName) {
    record("removeBanner(" + instanceName + ")");
    auto it = std::find_if(banners_.begin(), banners_.end(),
                           [&](const BannerRequest& b) { return b.instanceName == instanceName; });
    // The call is logged by now, but the service hears only of banners that are in the list.
    if (it == banners_.end())
        return;
    banners_.erase(it);
    service_->removeBanner(instanceName);
}

bool AdsPlugin::isBannerShown(const std::string& instanceName) const {
    return std::any_of(banners_.begin(), banners_.end(),
                       [&](const BannerRequest& b) { return b.instanceName == instanceName; });
}

void AdsPlugin::loadInterstitial() {
    record("loadInterstitial()");
    // Uses the id kept from initialise(), which is empty until a caller has given one; a rewarded
    // video takes its unit id with each load instead.
    service_->loadInterstitial(interstitialId_);
}

bool AdsPlugin::isInterstitialReady() const {
    return service_->isInterstitialReady();
}

void AdsPlugin::showInterstitial() {
    record("showInterstitial()");
    service_->showInterstitial();
}

void AdsPlugin::loadRewardedVideo(const std::string& unitId) {
    record("loadRewardedVideo(" + unitId + ")");
    service_->loadRewardedVideo(unitId);
}

bool AdsPlugin::isRewardedVideoReady() const {
    return service_->isRewardedVideoReady();
}

void AdsPlugin::showRewardedVideo() {
    record("showRewardedVideo()");
    service_->showRewardedVideo();
}

AdsPlugin::HandlerId AdsPlugin::addRewardedVideoHandler(RewardedVideoHandler handler,
                                                        const engine::LivenessSource* owner) {
    assert(handler && "addRewardedVideoHandler needs a callable handler");
    record("addRewardedVideoHandler()");
    // Ids count up and reset() leaves the counter alone, so an id from before a reset cannot
    // remove a newer handler.
    HandlerId id = nextHandlerId_++;
    // The callable sits behind a shared_ptr so that the snapshot in dispatch() keeps it alive even
    // when the handler removes itself while running. hasOwner is stored apart because a weak_ptr
    // that was never set looks just like an expired one.
    Handler h{id, std::make_shared<RewardedVideoHandler>(std::move(handler)), {}, owner != nullptr};
    if (owner)
        h.owner = owner->liveness();
    handlers_.push_back(std::move(h));
    return id;
}

void AdsPlugin::removeRewardedVideoHandler(HandlerId id) {
    record("removeRewardedVideoHandler()");
    std::erase_if(handlers_, [id](const Handler& h) { return h.id == id; });
}

void AdsPlugin::update(float unscaledSeconds) {
    // Advancing comes before collecting, so an event raised by this step is delivered in the same
    // update and not a frame later.
    service_->update(unscaledSeconds);
    for (const AdEvent& e : service_->takeEvents())
        dispatch(e);
}

void AdsPlugin::dropDeadHandlers() {
    // An owned handler goes when its owner's liveness record has expired, or when the record still
    // exists but is marked as no longer alive. Handlers without an owner stay until they are
    // removed or the plugin is reset.
    std::erase_if(handlers_, [](const Handler& h) {
        if (!h.hasOwner)
            return false;
        auto alive = h.owner.lock();
        return !alive || !alive->alive;
    });
}

void AdsPlugin::dispatch(const AdEvent& event) {
    events_.push_back(event.name + ": " + event.message);
    if (events_.size() > kMaxLines)
        events_.erase(events_.begin());
    // Interstitial and banner events end in the log; handlers exist for rewarded videos only.
    if (event.format != AdFormat::RewardedVideo)
        return;
    // Counted before the handlers run, so that the first of them already reads this event's
    // number. An event that nobody listens to counts too.
    ++rewardedVideoEvents_;
    dropDeadHandlers();
    // A handler may add or remove handlers: walk a snapshot, and skip any that was removed
    // (or whose owner died) by an earlier one. Handlers added meanwhile hear the next event.
    std::vector<std::pair<HandlerId, std::shared_ptr<RewardedVideoHandler>>> snapshot;
    snapshot.reserve(handlers_.size());
    for (const Handler& h : handlers_)
        snapshot.emplace_back(h.id, h.fn);
    for (auto& [id, fn] : snapshot) {
        // Repeated before each call, as the handler just run may have destroyed another one's
        // owner. With handlers 1, 2 and 3, if 1 removes 2, the lookup misses 2 and the loop goes
        // on to 3.
        dropDeadHandlers();
        bool live = std::any_of(handlers_.begin(), handlers_.end(),
                                [id = id](const Handler& h) { return h.id == id; });
        if (live)
            (*fn)(event.name, event.message);
    }
}

void AdsPlugin::useService(std::unique_ptr<AdService> service) {
    assert(service && "useService needs a service");
    // The old service is shut down before it is replaced. The new one then hears the kept state in
    // the order test mode, ids, banners; ids are held back if the game has not called initialise()
    // yet. Loads are not repeated, so the game has to ask for them again.
    service_->shutdown();
    service_ = std::move(service);
    service_->setTesting(testing_);
    if (initialised_)
        service_->initialise(bannerId_, interstitialId_);
    for (const BannerRequest& b : banners_)
        service_->showBanner(b);
}

bool AdsPlugin::scriptCommand(std::string_view word) {
    if (word == "ready")
        return service_->makeReady();
    if (word == "fail")
        return service_->failLoads();
    if (word == "reward")
        return service_->raiseReward();
    if (word == "close")
        return service_->closeAd();
    return false;
}

void AdsPlugin::record(std::string line) {
    calls_.push_back(std::move(line));
    if (calls_.size() > kMaxLines)
        calls_.erase(calls_.begin());
}

void AdsPlugin::clearCalls() {
    calls_.clear();
}

void AdsPlugin::reset() {
    service_->shutdown();
    service_ = std::make_unique<ScriptedAdService>();
    // The handler id and event counters are left running, so ids and event numbers handed out
    // earlier are not used a second time.
    testing_ = false;
    initialised_ = false;
    bannerId_.clear();
    interstitialId_.clear();
    banners_.clear();
    handlers_.clear();
    calls_.clear();
    events_.clear();
}

static std::string jsonList(const std::vector<std::string>& lines) {
    std::string s = "[";
    for (std::size_t i = 0; i < lines.size(); ++i)
        s += (i ? "," : "") + engine::json::quote(lines[i]);
    return s + "]";
}

static std::string lastOf(const std::vector<std::string>& lines) {
    return engine::json::quote(lines.empty() ? std::string() : lines.back());
}

void describeClassFields(engine::FieldList& f) {
    using engine::FieldKind;
    // storage() lets the fields be listed without attaching a pump to the current runtime. The
    // plugin is a static object, so the lambdas can keep a reference to it and read the state at
    // the time they run.
    AdsPlugin& p = AdsPlugin::storage();
    f.addComputed("calls", FieldKind::List, [&p] { return jsonList(p.calls()); });
    f.addComputed("lastCall", FieldKind::String, [&p] { return lastOf(p.calls()); });
    f.addComputed("bannerShown", FieldKind::Bool,
                  [&p] { return std::string(boolText(p.anyBannerShown())); });
    f.addComputed("interstitialReady", FieldKind::Bool,
                  [&p] { return std::string(boolText(p.isInterstitialReady())); });
    f.addComputed("rewardedReady", FieldKind::Bool,
                  [&p] { return std::string(boolText(p.isRewardedVideoReady())); });
    f.addComputed("events", FieldKind::List, [&p] { return jsonList(p.events()); });
    f.addComputed("lastEvent", FieldKind::String, [&p] { return lastOf(p.events()); });
}

// Constructed during static initialisation, so the listing needs no explicit set-up call.
static const engine::RegisterClassFields registered{"AdsPlugin", describeClassFields};

} // namespace adsplugin
