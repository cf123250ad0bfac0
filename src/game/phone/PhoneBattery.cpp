// The phone's battery: it runs down with play time whether the phone is open or not, shows
// "%" and the whole percentage left and a bar that turns red below 30 %, and takes the phone
// over with the empty-battery screen once it has run out. Watching a rewarded video started
// from that screen fills it again. The used time is stored every 10 seconds.
#include "game/phone/Phone.h"

#include "adsplugin/AdsPlugin.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/StoredPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/Admob_Button.h"
#include "game/ads/RewardedVideoLog.h"
#include "game/frame/Achievements.h"
#include "game/world/TextNote.h"

#include <cfenv>
#include <cmath>

namespace game {

using engine::StoredPrefs;

namespace {

constexpr const char* kUsedKey = "usingTimeBattery";
constexpr const char* kUsedStoredKey = "usingTimeBatteryBool";
constexpr float kLowFraction = 0.3f;

engine::Image* barImage(const engine::Ref<engine::SceneObject>& bar) {
    engine::SceneObject* o = bar.get();
    return o ? o->getComponent<engine::Image>() : nullptr;
}

} // namespace

std::string Phone::batteryText(float remaining, float capacity) {
    float percent = capacity > 0 ? remaining / capacity * 100 : 0;
    // The default rounding mode sends a half to the even neighbour: 87.5 -> 88, 12.5 -> 12.
    std::fesetround(FE_TONEAREST);
    return "%" + std::to_string(static_cast<long>(std::nearbyint(percent)));
}

void Phone::StartingValuesBattery() {
    if (StoredPrefs::GetInt(kUsedStoredKey) == 1)
        usingTimeBattery = StoredPrefs::GetFloat(kUsedKey);
    else
        StoredPrefs::SetBool(kUsedStoredKey, true);
}

void Phone::CalculateBattery() {
    float remaining = maxTimeofBaterry - usingTimeBattery;
    if (remaining < 0) {
        DoifBatteryIsEmpty();
        remaining = 0;
    }
    float fraction = maxTimeofBaterry > 0 ? remaining / maxTimeofBaterry : 0;
    if (engine::Text* t = percentofBatteryText.get())
        t->text = batteryText(remaining, maxTimeofBaterry);
    if (engine::SceneObject* bar = percentofBatteryImage.get()) {
        engine::Vector3 scale = bar->transform().localScale();
        bar->transform().setLocalScale({fraction, scale.y, scale.z});
    }
    if (engine::Image* image = barImage(percentofBatteryImage))
        image->color = fraction < kLowFraction ? engine::Color::red() : engine::Color::white();
    StoredPrefs::SetFloat(kUsedKey, usingTimeBattery);
}

void Phone::DoifBatteryIsEmpty() {
    for (const auto& ref : Panels)
        if (engine::SceneObject* panel = ref.get())
            panel->setActive(panel->name() == "NullBattery");
}

void Phone::ChargeBattery() {
    TextNote::TextNotification("Need Internet.", 2);
    ShowRewardedVideo();
}

void Phone::ShowRewardedVideo() {
    if (!ad)
        return;
    if (!ad->isRewardedVideoReady())
        ad->loadRewardedVideo(RewardedVideoID);
    startRoutine(IE_ShowRewardedVideo());
}

engine::Routine Phone::IE_ShowRewardedVideo() {
    // Waits, without a time limit, for a video to be ready; ends with the phone's object.
    while (!ad->isRewardedVideoReady())
        co_await engine::NextFrame{};
    ad->showRewardedVideo();
    Admob_Button::isPaintorPhone = true; // this video's reward is the battery's
    co_await engine::WaitSeconds{1};
    ad->loadRewardedVideo(RewardedVideoID);
}

void Phone::onRewardedVideoEvent(const std::string& eventName, const std::string& msg) {
    RewardedVideoLog::write(*ad, eventName, msg);
    if (eventName != adsplugin::kEventRewarded || !Admob_Button::isPaintorPhone)
        return;
    usingTimeBattery = 0;
    StoredPrefs::SetFloat(kUsedKey, 0);
    Achievements::Earn("Recharged");
    if (engine::Text* t = percentofBatteryText.get())
        t->text = "%100";
    if (engine::SceneObject* bar = percentofBatteryImage.get())
        bar->transform().setLocalScale({1, 1, 1});
    if (engine::Image* image = barImage(percentofBatteryImage))
        image->color = engine::Color::white();
    for (const auto& ref : Panels)
        if (engine::SceneObject* panel = ref.get())
            panel->setActive(panel->name() == "Menu");
}

} // namespace game
