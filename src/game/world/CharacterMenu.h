// Character selection: turns the spot towards the highlighted character, shows it in its full
// material and the others as flat silhouettes, cheers on the highlighted one and stores the
// choice. A character chosen in an earlier run sends the player straight to the garage,
// unless the garage menu sent the player here.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Material.h"

#include <vector>

namespace engine {
class Animator;
}

namespace game {

class CharacterMenu : public engine::Component {
    VQ_COMPONENT(CharacterMenu)
public:
    std::vector<engine::MaterialPtr> orginal_Materials;
    std::vector<engine::Ref<engine::Animator>> animators;
    engine::Color color1 = engine::Color(0.1f, 0.1f, 0.12f, 1);
    engine::Color color2 = engine::Color::white();
    int selectedChar = 0;
    engine::Ref<engine::SceneObject> spot;
    std::vector<float> spotAngleValues;
    float finish = 0;
    static inline bool changeable = true;
    static inline bool isComeOtherScene = false;

    /// Every character material back to its normal look ("Standard", color2).
    void DoOrginaltoMaterials();
    /// Highlights selectedChar (cheer, normal look, lock) and flattens the others.
    void ChangeCharacter();
    /// The right (true) and left (false) buttons, wrapping around the characters.
    void RightLeftChange(bool RightLeft);
    /// Stores the choice and goes to the garage.
    void SelectChar();

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void describe(engine::FieldList& f) override;
    static void describeClass(engine::FieldList& f);

private:
    float spotAngleFor(int index) const;
    bool leaving_ = false;
};

} // namespace game
