// The simulated ad service the game runs with: loads become ready after a delay (unscaled
// seconds, so ads load while the game is paused) or fail as configured; banners are bars
// at their asked place with a "Test Ad" label; interstitials and rewarded videos are
// full-screen overlays with a countdown and a close button. A rewarded video watched until
// its countdown ends raises the earned-reward event, and its close the closed event; closed
// early, only the closed event.
#pragma once

#include "adsplugin/AdService.h"
#include "engine/render/Sprite.h"

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace adsplugin {

class SimulatedAdOverlay;

struct SimulatedAdConfig {
    float loadDelay = 1.5f;       // seconds from a load to ready (or failed)
    float failRate = 0.0f;        // chance, 0..1, that a load fails
    bool failLoads = false;       // every load fails
    float rewardedSeconds = 5.0f; // length of a rewarded video
    float interstitialSeconds = 3.0f;
    unsigned seed = 1;    // the failure draws, so runs repeat
    bool overlays = true; // put banners and full-screen ads on screen
};

class SimulatedAdService : public AdService {
public:
    explicit SimulatedAdService(SimulatedAdConfig config = {});
    ~SimulatedAdService() override;

    void setTesting(bool testing) override { testing_ = testing; }
    void showBanner(const BannerRequest& banner) override;
    void removeBanner(const std::string& instanceName) override;
    void loadInterstitial(const std::string& unitId) override;
    bool isInterstitialReady() const override { return interstitial_.state == Slot::Ready; }
    void showInterstitial() override;
    void loadRewardedVideo(const std::string& unitId) override;
    bool isRewardedVideoReady() const override { return rewarded_.state == Slot::Ready; }
    void showRewardedVideo() override;
    void update(float unscaledSeconds) override;
    void shutdown() override;

    // The script driver's controls: skip the load delay, fail the loads in flight, play the
    // shown rewarded video to its end, press the close button.
    bool makeReady() override;
    bool failLoads() override;
    bool raiseReward() override;
    bool closeAd() override;

    // --- settings -------------------------------------------------------------------------
    SimulatedAdConfig& config() { return config_; }
    void setFailLoads(bool fail) { config_.failLoads = fail; }

    // --- what is on screen ----------------------------------------------------------------
    bool testing() const { return testing_; }
    const std::vector<BannerRequest>& banners() const { return banners_; }
    /// The full-screen ad being shown, if any.
    std::optional<AdFormat> showing() const { return showing_; }
    float secondsLeft() const { return secondsLeft_; }
    /// How much of the shown ad has played, 0..1.
    float progress() const {
        return secondsTotal_ > 0 ? 1.0f - secondsLeft_ / secondsTotal_ : 1.0f;
    }
    /// The countdown of the shown ad reached 0 (a rewarded video earned its reward).
    bool watchedToEnd() const { return watchedToEnd_; }
    /// The countdown line of the shown ad ("Reward in 5", "Reward earned", ...).
    std::string countdownText() const;
    /// The close button of the full-screen ad.
    void close();

    /// Where a banner goes on a screen of `screenW` x `screenH` pixels (origin bottom left):
    /// sizes are in points, one point = screen height / 720 pixels (50 px on a 720p screen).
    static engine::Rect bannerRect(const BannerRequest& banner, int screenW, int screenH);

private:
    struct Slot {
        enum State { Idle, Loading, Ready } state = Idle;
        float timer = 0;
    };
    void load(Slot& slot);
    void advance(Slot& slot, AdFormat format, float dt);
    void finishLoad(Slot& slot, AdFormat format, bool fail);
    void show(Slot& slot, AdFormat format);
    void refreshOverlay();

    SimulatedAdConfig config_;
    std::mt19937 rng_;
    bool testing_ = false;
    std::vector<BannerRequest> banners_;
    Slot interstitial_;
    Slot rewarded_;
    std::optional<AdFormat> showing_;
    float secondsLeft_ = 0;
    float secondsTotal_ = 0;
    bool watchedToEnd_ = false;
    std::unique_ptr<SimulatedAdOverlay> overlay_;
};

} // namespace adsplugin
