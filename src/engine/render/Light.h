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
    /// The scene's sun casts shadows: meshes within `shadowDistance` of the point the main
    /// camera looks at darken the sunlight on what lies behind them, through a shadow map of
    /// `shadowResolution` texels square.
    bool shadows = false;
    float shadowDistance = 45;
    int shadowResolution = 1024;

    /// The direction the light travels in world space.
    Vector3 direction() const;

    void describe(FieldList& f) override;
    void onEnable() override;
    void onDisable() override;
};

} // namespace engine
