// What the simulated ad service puts on screen, built from UI widgets on a canvas above the
// game's own that survives scene loads ("AdsOverlay"):
//   "AdBanner <instance>"  a bar at the banner's place with a "Test Ad" label
//   "AdFullScreen"         the interstitial or rewarded video: "AdTitle", "AdCountdown", a
//                          progress bar ("AdProgress") and the "AdCloseButton" that closes it
// Sizes follow the screen (one point = screen height / 720 pixels).
#pragma once

#include "adsplugin/AdTypes.h"
#include "engine/core/Ref.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class SceneObject;
class RectTransform;
class Text;
class Image;
} // namespace engine

namespace adsplugin {

class SimulatedAdService;

class SimulatedAdOverlay {
public:
    static constexpr int kSortingOrder = 30000;

    explicit SimulatedAdOverlay(SimulatedAdService& service);
    ~SimulatedAdOverlay();
    SimulatedAdOverlay(const SimulatedAdOverlay&) = delete;
    SimulatedAdOverlay& operator=(const SimulatedAdOverlay&) = delete;

    /// Brings the screen in line with the service's state (builds the canvas in the current
    /// runtime the first time, or again after that runtime's objects are gone).
    void sync();
    /// Takes everything off the screen.
    void shutdown();

    engine::SceneObject* root() const { return root_.get(); }

private:
    struct BannerView {
        std::string instanceName;
        engine::Ref<engine::SceneObject> object;
        engine::Ref<engine::RectTransform> rect;
        engine::Ref<engine::Text> label;
    };
    void build();
    void syncBanners(float pt);
    void syncFullScreen(float pt);
    BannerView makeBanner(const std::string& instanceName);

    SimulatedAdService& service_;
    std::shared_ptr<bool> alive_; // the close button's handler checks it
    engine::Ref<engine::SceneObject> root_;
    std::vector<BannerView> banners_;
    engine::Ref<engine::SceneObject> fullScreen_;
    engine::Ref<engine::Text> title_;
    engine::Ref<engine::Text> countdown_;
    engine::Ref<engine::RectTransform> titleRect_;
    engine::Ref<engine::RectTransform> countdownRect_;
    engine::Ref<engine::RectTransform> progressRect_;
    engine::Ref<engine::Image> progressFill_;
    engine::Ref<engine::RectTransform> closeRect_;
    engine::Ref<engine::Text> closeLabel_;
};

} // namespace adsplugin
