/*
 * Keeps the plugin's top banner in step with scene loads and holds the interval counter for timed
 * interstitials. onCreate has to run first, because it sets the plugin pointer that the later
 * calls go through. Scene loads also set inGarage, which picks the limit the counter is measured
 * against.
 */
#include "game/ads/Admob_Ads.h"

#include "engine/core/Runtime.h"
#include "game/ads/ReklamSikligiAyarlama.h"

namespace game {

void Admob_Ads::onCreate() {
    if (settings) {
        BannerID = settings->BannerID;
        InstertitialID = settings->InterstitialID;
    }
    ad = &adsplugin::AdsPlugin::Instance();
    ad->setTesting(Testmod);
    ad->initialise(BannerID, InstertitialID);
}

void Admob_Ads::onStart() {
    inGarage = true;
    ad->loadInterstitial();
}

void Admob_Ads::onSceneLoaded(const std::string& /*sceneName*/, int buildIndex) {
    if (buildIndex <= 1) {
        inGarage = true;
        ad->removeBanner(kBannerName);
    } else {
        inGarage = false;
        if (ReklamSikligiAyarlama::BannerOnOff)
            showBanner();
    }
}

void Admob_Ads::showBanner() {
    ad->showBanner(adsplugin::BannerSize::SmartBanner, adsplugin::BannerPosition::TopCenter, 0,
                   kBannerName);
}

void Admob_Ads::OnOffBannerAD(bool isOn) {
    if (!isOn)
        ad->removeBanner(kBannerName);
    else if (ReklamSikligiAyarlama::BannerOnOff)
        showBanner();
}

void Admob_Ads::TimeInterstitial() {
    // The limit is looked up on each call, so time already counted carries over when inGarage
    // changes.
    TimeCounter += runtime().time().deltaTime();
    float limit = static_cast<float>(inGarage ? ReklamSikligiAyarlama::GarageAdLimitTime
                                              : ReklamSikligiAyarlama::StagesAdLimitTime);
    if (TimeCounter >= limit) {
        // Restarts from 0 and drops the overshoot: with a limit of 60, a counter at 60.02 begins
        // the next interval at 0, not 0.02.
        TimeCounter = 0;
        ShowInterstitial();
    }
}

void Admob_Ads::ShowInterstitial() {
    if (!ad->isInterstitialReady())
        ad->loadInterstitial();
    startRoutine(showWhenReady());
}

engine::Routine Admob_Ads::showWhenReady() {
    // Readiness is tested once, so an ad still loading is skipped here instead of popping up late.
    if (ad->isInterstitialReady())
        ad->showInterstitial();
    co_await engine::WaitSeconds{1.0f};
    ad->loadInterstitial();
}

void Admob_Ads::describe(engine::FieldList& f) {
    f.add("BannerID", BannerID);
    f.add("InstertitialID", InstertitialID);
    f.add("Testmod", Testmod);
    f.add("TimeCounter", TimeCounter);
    f.add("inGarage", inGarage);
}

} // namespace game
