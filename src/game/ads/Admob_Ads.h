// The banner and the timed interstitials. The top banner shows in the maps (scenes past build
// index 1) while the ad frequency allows banners, and goes when a garage scene loads.
//
// TimeInterstitial counts toward the interval of the frequency table and shows an
// interstitial when it is reached, but nothing drives it: the game is not paused under an
// ad, so a full-screen ad that comes on a timer would take the screen away while the car is
// being driven. Interstitials come only from button presses (Admob_Button).
#pragma once

#include "adsplugin/AdsPlugin.h"
#include "engine/core/Component.h"
#include "game/frame/Settings.h"

#include <memory>
#include <string>

namespace game {

class Admob_Ads : public engine::Component {
    VQ_COMPONENT(Admob_Ads)
public:
    std::string BannerID;
    std::string InstertitialID;
    bool Testmod = false;
    float TimeCounter = 0;
    bool inGarage = true;
    std::shared_ptr<const Settings> settings;
    adsplugin::AdsPlugin* ad = nullptr;

    static constexpr const char* kBannerName = "defaultBanner";

    /// The timed-interstitial step: counts the frame time and shows an interstitial once the
    /// garage's or the maps' interval is reached.
    void TimeInterstitial();
    /// Shows an interstitial if one is ready; asks for the next one now and 1 s later.
    void ShowInterstitial();
    /// false removes the banner; true shows it if banners are on.
    void OnOffBannerAD(bool isOn);

    void onCreate() override;
    void onStart() override;
    void onSceneLoaded(const std::string& sceneName, int buildIndex) override;
    void describe(engine::FieldList& f) override;

private:
    void showBanner();
    engine::Routine showWhenReady();
};

} // namespace game
