// The garage's ad buttons. Several garage buttons ask for an interstitial when pressed;
// whether one shows depends on the button's object name and the ad frequency. The rewarded-
// video button plays a video for the paint allowance, and the reward grants one more use.
//
// The phone's battery plays rewarded videos through the same plugin, and both reward
// handlers hear every reward: isPaintorPhone, set by whoever showed the video (false here,
// true by the phone), says whose reward it is.
#pragma once

#include "adsplugin/AdsPlugin.h"
#include "engine/core/Component.h"
#include "game/frame/Settings.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Button;
}

namespace game {

class PaintCar;

class Admob_Button : public engine::Component {
    VQ_COMPONENT(Admob_Button)
public:
    std::string InterstitialID;
    std::string RewardedVideoID;
    static inline bool isPaintorPhone = false;
    bool Testmod = false;
    engine::Ref<PaintCar> carPaint;
    adsplugin::AdsPlugin* ad = nullptr;
    std::shared_ptr<const Settings> settings;

    static constexpr std::string_view kLoadingNote = "AD is Loading...";
    static constexpr float kLoadingNoteSeconds = 1.5f;

    /// Called by the garage buttons, each passing itself.
    void ShowInterstitial(engine::Button& buton);
    /// Whether a button of that name may show an interstitial at the current frequency:
    /// frequency 1 spares "Start", "Save" and the four map buttons, 2 spares "Start" and
    /// "Save", any other frequency spares none.
    static bool ReklamButonAyari(std::string_view butonismi);
    /// Plays a rewarded video for the paint allowance as soon as one is ready.
    void ShowRewardedVideo();
    /// The plugin's rewarded-video events: logged, and an earned reward that belongs to the
    /// paint allowance grants one use.
    void onRewardedVideoEvent(const std::string& eventName, const std::string& msg);

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;
    void describe(engine::FieldList& f) override;
    static void describeClass(engine::FieldList& f) { f.add("isPaintorPhone", isPaintorPhone); }

private:
    engine::Routine showInterstitialNow();
    engine::Routine showRewardedWhenReady();
    adsplugin::AdsPlugin::HandlerId handler_ = 0;
};

} // namespace game
