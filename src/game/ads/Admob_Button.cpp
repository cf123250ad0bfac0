/*
 * Turns garage button presses into interstitials and rewarded videos, and passes earned rewards on
 * to the paint allowance. onCreate fetches the plugin and registers a reward handler, onStart
 * preloads one ad of each kind, and each show routine loads a replacement a second after its turn.
 * Showing and rewarding are separate paths: the reward comes back as a plugin event, and the
 * static isPaintorPhone ties it to the video that was shown.
 */
#include "game/ads/Admob_Button.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "game/ads/ReklamSikligiAyarlama.h"
#include "game/ads/RewardedVideoLog.h"
#include "game/paint/PaintCar.h"
#include "game/world/TextNote.h"

#include <algorithm>
#include <array>

namespace game {

namespace {

constexpr std::array<std::string_view, 2> kStartAndSave{"Start", "Save"};
constexpr std::array<std::string_view, 4> kMapButtons{"City", "Forest", "Desert", "SnowyMountains"};

bool among(std::string_view name, const auto& names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

void Admob_Button::onCreate() {
    if (settings) {
        InterstitialID = settings->InterstitialID;
        RewardedVideoID = settings->VideoID;
    }
    ad = &adsplugin::AdsPlugin::Instance();
    ad->setTesting(Testmod);
    ad->initialise("", InterstitialID);
    // The lambda captures this, so the returned id is kept for onDestroy to unregister it; a
    // handler left behind would call into a destroyed component.
    handler_ = ad->addRewardedVideoHandler(
        [this](const std::string& name, const std::string& msg) {
            onRewardedVideoEvent(name, msg);
        },
        this);
}

void Admob_Button::onDestroy() {
    if (ad)
        ad->removeRewardedVideoHandler(handler_);
    handler_ = 0;
}

void Admob_Button::onStart() {
    ad->loadInterstitial();
    ad->loadRewardedVideo(RewardedVideoID);
}

// Matches the whole name, case included. "City" gives false at frequency 1 but true at 2, while
// "Start" gives false at both.
bool Admob_Button::ReklamButonAyari(std::string_view butonismi) {
    switch (ReklamSikligiAyarlama::ReklamSikligi) {
    case 1:
        return !among(butonismi, kStartAndSave) && !among(butonismi, kMapButtons);
    case 2:
        return !among(butonismi, kStartAndSave);
    default:
        return true;
    }
}

void Admob_Button::ShowInterstitial(engine::Button& buton) {
    if (!ReklamButonAyari(buton.sceneObject().name()))
        return;
    if (!ad->isInterstitialReady())
        ad->loadInterstitial();
    startRoutine(showInterstitialNow());
}

engine::Routine Admob_Button::showInterstitialNow() {
    if (ad->isInterstitialReady())
        ad->showInterstitial();
    co_await engine::WaitSeconds{1.0f};
    ad->loadInterstitial();
}

void Admob_Button::ShowRewardedVideo() {
    if (!ad->isRewardedVideoReady())
        ad->loadRewardedVideo(RewardedVideoID);
    startRoutine(showRewardedWhenReady());
}

engine::Routine Admob_Button::showRewardedWhenReady() {
    TextNote::TextNotification(std::string(kLoadingNote), kLoadingNoteSeconds);
    // Checks again each frame, so the video may start well after the press and after the loading
    // note has gone.
    while (!ad->isRewardedVideoReady())
        co_await engine::NextFrame{};
    ad->showRewardedVideo();
    // Set once the video is shown, not at the press, so a wait for loading does not claim a reward
    // early; it stays false through the pause for the event handler to read.
    isPaintorPhone = false;
    co_await engine::WaitSeconds{1.0f};
    ad->loadRewardedVideo(RewardedVideoID);
}

void Admob_Button::onRewardedVideoEvent(const std::string& eventName, const std::string& msg) {
    RewardedVideoLog::write(*ad, eventName, msg);
    if (eventName == adsplugin::kEventRewarded && !isPaintorPhone)
        if (PaintCar* paint = carPaint.get())
            paint->BoyamaHakki("Arttir");
}

// Registered for the class because isPaintorPhone is static; describe lists the fields of one
// instance.
static const engine::RegisterClassFields registered{"Admob_Button", Admob_Button::describeClass};

void Admob_Button::describe(engine::FieldList& f) {
    f.add("InterstitialID", InterstitialID);
    f.add("RewardedVideoID", RewardedVideoID);
    f.add("Testmod", Testmod);
    f.add("carPaint", carPaint);
}

} // namespace game
