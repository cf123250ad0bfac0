// Options: the map's options panel. It sets the master and music volumes, picks how the car
// is steered (tilt, the on-screen wheel, or the left and right buttons), picks the graphics
// quality (Low, Medium, High, Auto; see GraphicsQuality.h), puts the car back at
// its spawn point, sets an overturned car back on its wheels (once per 2 seconds) and goes
// back to the garage. The steering choice and master volume are read back on every map
// start; the music slider shows the volume of the music that plays.
#pragma once

#include "engine/core/Component.h"

#include <memory>
#include <vector>

namespace engine {
class AudioSource;
class Image;
class Slider;
class Button;
class Sprite;
class Text;
} // namespace engine

namespace game {

class Options : public engine::Component {
    VQ_COMPONENT(Options)
public:
    engine::Ref<engine::AudioSource> Music_AS;
    engine::Ref<engine::Slider> Global_Slider;
    int InputSelect_int = 0;
    engine::Ref<engine::Image> InputSelect_Image;
    std::vector<std::shared_ptr<engine::Sprite>> Inputs_Sprites;
    engine::Ref<engine::SceneObject> Options_Panel;
    bool RefreshBool = true;
    /// The music slider, set in the scene: it shows the volume of the music that plays.
    engine::Ref<engine::Slider> Music_Slider;
    /// The captions of the quality buttons, set in the scene, by choice (Low, Medium, High,
    /// Auto): the one in force reads in the highlight colour.
    std::vector<engine::Ref<engine::Text>> Quality_Texts;

    /// The steering pictures by choice: tilt, on-screen wheel, left and right buttons.
    static constexpr const char* kInputSprites[3] = {"Inputs/Acceloremeter", "Inputs/SteeringWheel",
                                                     "Inputs/RightLeftButton"};
    static constexpr float kRefreshCooldown = 2.0f;
    /// The stored volume that the phone gives the music's speaker at its start-up.
    static constexpr const char* kSpeakerVolumeKey = "musicVolume";

    void Options_Button();
    void MUSIC_VolumeChange(engine::Slider& slider);
    void Global_VolumeChange(engine::Slider& slider);
    /// "InputRight" steps the steering choice forward, "InputLeft" back, both wrapping.
    void InputChange(engine::Button& buton);
    void GetInput();
    /// Stores and applies the quality choice (0 Low, 1 Medium, 2 High, 3 Auto).
    void QualityChange(int choice);
    /// Marks the choice in force on the quality buttons.
    void ShowQuality();
    void Restart();
    void RefreshCar();
    void Options_BackMenu();

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void describe(engine::FieldList& f) override;

private:
    engine::Routine refreshCar();
    void findMusic();
    void showMusicVolume();
};

} // namespace game
