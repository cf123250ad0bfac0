// The phone the player carries: a panel that slides up from the bottom of the screen, hides
// the controls it covers, and switches its screens by the names of the buttons pressed on it
// (start screen, home menu, camera and gallery, music, internet, achievements, the games
// screen and the empty-battery screen). It shows the day and the time, takes and keeps
// photos, plays the music, runs its battery down with play and recharges it with a rewarded
// video. One component on the phone panel; the operations of each feature live in their
// own file (PhoneGallery.cpp, PhoneMusic.cpp, PhoneBattery.cpp, PhoneInternet.cpp).
//
// Nothing here pauses the game: cars keep driving, the music plays on and the battery
// drains while the phone is open.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace adsplugin {
class AdsPlugin;
}

namespace engine {
class AudioSource;
class Button;
class Image;
class InputField;
class RectTransform;
class Slider;
class Text;
} // namespace engine

namespace game {

struct Settings;

class Phone : public engine::Component {
    VQ_COMPONENT(Phone)
public:
    engine::Ref<engine::Text> dayOfWeek_Text;
    engine::Ref<engine::Text> timeOfWeek_Text;
    engine::RenderTexturePtr cameraTexture;
    std::vector<engine::Ref<engine::SceneObject>> Panels;
    std::vector<std::int32_t> photoNumbers;
    std::vector<engine::Ref<engine::Image>> photoButtons;
    std::vector<engine::TexturePtr> photos;
    std::string deletingPhoto; // kept for the scene data; nothing reads it
    engine::Ref<engine::Image> lastPhoto;
    engine::Ref<engine::Image> selectedPhoto;
    std::string googleURL;
    engine::Ref<engine::InputField> searchingArea;
    std::vector<std::shared_ptr<engine::AudioClip>> musics{4};
    engine::Ref<engine::AudioSource> audioSource;
    engine::SpritePtr isPauseSprite;
    engine::SpritePtr isPlaySprite;
    engine::Ref<engine::SceneObject> playPauseButton;
    int orderMusic = 0;
    float timeMusic = 0; // kept for the scene data; nothing reads it
    engine::Ref<engine::Slider> timeMusicSlider;
    engine::Ref<engine::Slider> volumeSlider;
    engine::Ref<engine::Text> songNameText;
    /// The first phone of the run has started the music.
    static inline bool playedJustOne = false;
    engine::Ref<engine::SceneObject> phoneButton;
    float maxTimeofBaterry = 18000;
    float usingTimeBattery = 0;
    engine::Ref<engine::Text> percentofBatteryText;
    engine::Ref<engine::SceneObject> percentofBatteryImage;
    float animPositionY = 0; // kept for the scene data; nothing reads it
    bool isMove = false;
    engine::Ref<engine::RectTransform> rectPhone;
    bool isOpenClose = false;
    std::vector<engine::Ref<engine::SceneObject>> willOpenCloseObjects;
    std::string RewardedVideoID;
    adsplugin::AdsPlugin* ad = nullptr;
    std::shared_ptr<const Settings> settings;

    // --- the slide ---------------------------------------------------------------------
    static constexpr float kOpenY = 161.7f;
    static constexpr float kClosedY = -178.1f;
    /// The slide ends once it is this close to its target.
    static constexpr float kArriveDistance = 2.0f;
    /// Fraction of the remaining way covered per second of frame time.
    static constexpr float kSlideSpeed = 5.0f;

    /// Fills willOpenCloseObjects: "Jump" in the garage, else "Gas", "Handbrake", "Gear".
    void FindingObjects();
    /// Starts a slide (true opens, false closes); ignored while one is under way.
    void AnimatePhone(bool OpenClose);
    /// One frame of the slide.
    void OpenClosePhone(bool OpenClose);
    /// Shows (true) or hides (false) the controls the phone covers.
    void WillCloseOpenObjects(bool openClose);
    /// Switches every screen of that exact name on or off.
    void OpenClosePanel(std::string_view namePanel, bool activePassive);
    /// The phone's navigation buttons: what happens depends on the pressed button's name.
    void OpenClosewithButtons(engine::Button& button);
    void Set_DayOfWeek();
    void Set_TimeOfDay();

    // --- camera and gallery (PhoneGallery.cpp) -----------------------------------------
    static constexpr std::size_t kMaxPhotos = 7;
    static constexpr const char* kPhotoNumbersKey = "photoNumbers";
    void TakePhoto();
    /// Stores a PNG picture as the next photo of the gallery (its file first, then the
    /// stored list); false when the gallery is full or the file could not be written.
    bool AddPhoto(std::span<const std::uint8_t> png);
    void GetPhotos();
    void DeletePhoto();
    void ShowSelectedPhoto();
    void LastPhotoFunction();
    void CloseSelectedPhoto();
    /// "Photo<N>.png", the photo's file in the data folder.
    static std::string photoFileName(std::int32_t number);

    // --- music (PhoneMusic.cpp) --------------------------------------------------------
    void StartingValuesMusic();
    void PlayMusic();
    void ChangeMusic(bool RightLeft);
    void ChangeSongName();
    void TimeMusic();
    void ChangeTimeMusic();
    void ChangeVolume();
    /// The volume slider shows what the music's speaker plays at: the options panel's
    /// music slider sets the same speaker.
    void showMusicVolume();

    // --- battery (PhoneBattery.cpp) ----------------------------------------------------
    void StartingValuesBattery();
    void CalculateBattery();
    void DoifBatteryIsEmpty();
    void ChargeBattery();
    void ShowRewardedVideo();
    engine::Routine IE_ShowRewardedVideo();
    void onRewardedVideoEvent(const std::string& eventName, const std::string& msg);
    /// "%" and the whole percentage left, a half rounded to the even neighbour.
    static std::string batteryText(float remaining, float capacity);

    // --- internet (PhoneInternet.cpp): the four buttons of the internet screen ------------
    void YouTubeOpen();
    void InternetSearchingWords();
    void InternetOpenURL();
    void InternetIamFeelingLucky();

    // --- engine moments ----------------------------------------------------------------
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;
    void onSceneLoaded(const std::string& sceneName, int buildIndex) override;
    void describe(engine::FieldList& f) override;
    static void describeClass(engine::FieldList& f);

private:
    /// Looks for the covered controls that were not active when the phone was made.
    void findMissingControls();
    engine::SceneObject* panelNamed(std::string_view name) const;
    /// The music clip at orderMusic, after bringing a stored index back into the list.
    const std::shared_ptr<engine::AudioClip>& currentTrack();

    std::vector<std::string> missingControls_; // covered controls not found yet
    unsigned long rewardHandler_ = 0;
};

} // namespace game
