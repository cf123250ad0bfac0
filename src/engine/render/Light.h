// Light component: a directional light shining along its object's forward axis, with a
// colour and an intensity. The scene's ambient colour is in the renderer's settings. The
// first enabled light of the scene lights the "Standard" materials.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class Light : public Component {
    VQ_COMPONENT(Light)
public:
    Light() = default;
    Light(const Light&) = default;
    ~Light() override;

    Color color = Color::white();
    float intensity = 1;

    /// The direction the light travels in world space.
    Vector3 direction() const;

    void describe(FieldList& f) override;
    void onEnable() override;
    void onDisable() override;
};

} // namespace engine
