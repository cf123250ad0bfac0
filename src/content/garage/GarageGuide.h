// GarageGuide: the garage's two helping lines. While the character stands at a car (its
// select-car button shows) the car's name stands in a plate at the top of the screen; on the
// first walk of a fresh install the line "Walk up to a car" shows there until the character
// first reaches one (stored, so later starts go without it).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace content {

struct WalkingControls;

class GarageGuide : public engine::Component {
    VQ_COMPONENT(GarageGuide)
public:
    /// Stored once the character has first reached a car.
    static constexpr const char* kHintSeenKey = "WalkUpHintSeen";

    /// "HumanControllers": active while the character walks.
    engine::Ref<engine::SceneObject> Walking;
    /// Shown by the character while it stands at a car.
    engine::Ref<engine::SceneObject> SelectCar;
    engine::Ref<engine::SceneObject> NamePlate;
    engine::Ref<engine::Text> CarName;
    engine::Ref<engine::SceneObject> Hint;

    void onStart() override;
    void onUpdate() override;
    void describe(engine::FieldList& f) override;

private:
    engine::Ref<engine::SceneObject> shownCar_;
    bool hintDone_ = false;
};

/// The name plate and the hint, under `canvas`, and their guide.
void buildGarageGuide(engine::SceneObject& canvas, const WalkingControls& walk);

} // namespace content
