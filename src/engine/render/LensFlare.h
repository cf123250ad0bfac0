// Lens flare component: a glow drawn on the screen where its object (a sun or a lamp) is
// seen by the main camera, with fainter ghosts along the line through the screen centre.
// `brightness` scales it (scenery code drives it by distance); 0 hides it.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/ScreenDraw.h"

namespace engine {

class Camera;

class LensFlare : public Component {
    VQ_COMPONENT(LensFlare)
public:
    LensFlare() = default;
    LensFlare(const LensFlare&) = default;
    ~LensFlare() override;

    float brightness = 1;
    Color color{1, 0.95f, 0.8f, 1};
    /// Glow diameter as a fraction of the screen height at brightness 1.
    float size = 0.3f;

    /// Draws the flare as seen by `camera` (nothing when behind it or off screen).
    void drawFlare(const Camera& camera, ScreenDraw& draw, const TexturePtr& glow) const;

    void describe(FieldList& f) override;
    void onEnable() override;
    void onDisable() override;
};

} // namespace engine
