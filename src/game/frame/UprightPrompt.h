// UprightPrompt: the driving screen's "SET UPRIGHT" button. It shows once the player's car
// has lain on its side or roof for a while, runs the options panel's set-upright action when
// pressed, and hides again as soon as the car stands on its wheels.
#pragma once

#include "engine/core/Component.h"

namespace game {

class Options;

class UprightPrompt : public engine::Component {
    VQ_COMPONENT(UprightPrompt)
public:
    /// The button to show and hide (its click is bound to `SetUpright`).
    engine::Ref<engine::SceneObject> button;
    /// The map's options, whose set-upright action the button runs.
    engine::Ref<Options> options;
    /// How long the car must lie over before the button shows.
    float waitSeconds = 2.0f;
    /// The car counts as lying over when its up axis leans further than this from the sky.
    float tippedDegrees = 60.0f;
    /// Time the car has lain over so far (0 while it stands).
    float overturnedFor = 0;

    void SetUpright();

    void onStart() override;
    void onUpdate() override;
    void describe(engine::FieldList& f) override;

private:
    void show(bool on);

    engine::Ref<engine::SceneObject> car_;
};

} // namespace game
